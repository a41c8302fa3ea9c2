#!/usr/bin/env python3
"""Seed corpora and dictionaries for the fuzz targets, made from the tree at build time.

  OUT/corpus/scene_file    every scene file in assets/ and tests/fixtures/
  OUT/corpus/scene_object  every object of those scenes and every template, one a file
  OUT/corpus/script        the scripts of the tests and tools, and a few hand-made lines
  OUT/corpus/options       the command lines of the README and the tests, NUL-separated
  OUT/corpus/store         stores made with SQLite: healthy, with a log, odd shapes, damaged
  OUT/corpus/ad_events     plain ad paths on each screen with placements, and some noise
  OUT/corpus/TARGET        also holds tests/fuzz/regressions/TARGET (the crashes found so far)
  OUT/dict/json.dict       every key and short text of the scene files
  OUT/dict/options.dict    the flags
Nothing here is committed: the corpora follow the assets as they change.
"""

import argparse
import glob
import hashlib
import json
import os
import random
import re
import shutil
import sqlite3
import tempfile


def put(folder, data):
    if isinstance(data, str):
        data = data.encode()
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, hashlib.sha1(data).hexdigest()[:16]), "wb") as f:
        f.write(data)


def json_files(source):
    for pattern in ("assets/**/*.json", "tests/fixtures/**/*.json"):
        yield from sorted(glob.glob(os.path.join(source, pattern), recursive=True))


def objects_of(node):
    """Every object definition in a scene or template, nested ones included."""
    if isinstance(node, dict):
        if "name" in node and ("components" in node or "children" in node or
                               "template" in node or "position" in node):
            yield node
        for value in node.values():
            yield from objects_of(value)
    elif isinstance(node, list):
        for value in node:
            yield from objects_of(value)


def tokens_of(node, out):
    if isinstance(node, dict):
        for key, value in node.items():
            out.add(key)
            tokens_of(value, out)
    elif isinstance(node, list):
        for value in node:
            tokens_of(value, out)
    elif isinstance(node, str) and len(node) <= 32:
        out.add(node)


def scenes_and_objects(source, out):
    tokens = set()
    for path in json_files(source):
        with open(path, "rb") as f:
            raw = f.read()
        try:
            doc = json.loads(raw)
        except ValueError:
            continue
        tokens_of(doc, tokens)
        if "/scenes/" in path or ("objects" in doc if isinstance(doc, dict) else False):
            put(os.path.join(out, "corpus/scene_file"), raw)
        for obj in objects_of(doc):
            put(os.path.join(out, "corpus/scene_object"), json.dumps(obj, indent=1))
    os.makedirs(os.path.join(out, "dict"), exist_ok=True)
    with open(os.path.join(out, "dict/json.dict"), "w") as f:
        # libFuzzer's dictionaries take printable ASCII (and \\xNN escapes, not used here).
        for word in sorted(w for w in tokens | {""} if w.isascii() and w.isprintable()):
            f.write(json.dumps(json.dumps(word)) + "\n")  # as a JSON text
        for word in ["{", "}", "[", "]", ":", ",", "true", "false", "null", "1e309", "-1",
                     "2147483648", "-0.0", "1e-400"]:
            f.write(json.dumps(word) + "\n")


def scripts(source, out):
    folder = os.path.join(out, "corpus/script")
    for path in glob.glob(os.path.join(source, "**/*.script"), recursive=True):
        with open(path, "rb") as f:
            put(folder, f.read())
    # Script lines written inline in the tests (raw strings of TIME ACTION TARGET lines).
    line = re.compile(rb"^\s*\d+(\.\d+)?\s+(click|down|up|key-down|key-up)\s+\S.*$", re.M)
    for path in glob.glob(os.path.join(source, "tests/**/*.cpp"), recursive=True):
        with open(path, "rb") as f:
            found = [m.group(0).strip() for m in line.finditer(f.read())]
        if found:
            put(folder, b"\n".join(found) + b"\n")
    put(folder, "0.5 key-down w   # forward\n2.5 key-up w\n3.0 click NextButton\n")
    put(folder, "0 down Buy Speed\n0.1 up Buy Speed\n\n# only a comment\n1e3 key-down escape\n")


FLAGS = ["--headless", "--scene", "--data-dir", "--assets", "--seed", "--network", "--seconds",
         "--script", "--dump-state", "--screenshot", "--width", "--height", "--fullscreen",
         "--verbose", "--store-trace", "--help", "--autoplay", "--ads", "--ad-seconds"]


def options(out):
    folder = os.path.join(out, "corpus/options")
    lines = [
        ["--headless", "--scene", "Sandbox", "--seconds", "2"],
        ["--headless", "--seed", "42", "--network", "local", "--dump-state", "/dev/null"],
        ["--width", "800", "--height", "600", "--fullscreen", "--verbose"],
        ["--headless", "--screenshot", "x.png"],
        ["--seconds", "-1"], ["--seed", "18446744073709551616"], ["--network", "wifi"],
        ["--width=160", "--height=120"], ["--bogus"], ["--help"], [],
        ["--headless", "--data-dir", "/tmp/x", "--script", "/dev/null", "--scene", "Main Menu"],
    ]
    for args in lines:
        put(folder, "\0".join(args))
    with open(os.path.join(out, "dict/options.dict"), "w") as f:
        for flag in FLAGS + ["none", "carrier", "local", "fill", "fail", "slow", "=", "\\x00"]:
            f.write(json.dumps(flag) + "\n")


def stores(out):
    folder = os.path.join(out, "corpus/store")
    work = tempfile.mkdtemp()
    try:
        def make(name, statements, wal=False):
            path = os.path.join(work, name)
            con = sqlite3.connect(path, isolation_level=None)
            if wal:
                con.execute("PRAGMA journal_mode=WAL")
                con.execute("PRAGMA wal_autocheckpoint=0")
            for s in statements:
                con.execute(s)
            db = open(path, "rb").read()
            log = open(path + "-wal", "rb").read() if wal else None
            con.close()
            return db, log

        table = "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER)"
        rows = [f"INSERT INTO settings VALUES('{k}', {v})" for k, v in
                [("Coins", 120), ("1stTimeX", 1), ("Mute", 1), ("SkinNum", 2),
                 ("CurrentLevel", 7)]]
        healthy, _ = make("a.db", [table] + rows)
        put(folder, healthy)
        db, log = make("b.db", [table, rows[0]], wal=True)
        put(folder, db + b"\n--wal--\n" + log)
        odd, _ = make("c.db", ["CREATE TABLE settings(key TEXT, value TEXT, extra)",
                               "INSERT INTO settings VALUES('Coins', 'lots', 1)"])
        put(folder, odd)
        wide, _ = make("d.db", [table, "INSERT INTO settings VALUES('Coins', 99999999999)",
                                "INSERT INTO settings VALUES('Mute', 0.5)",
                                "INSERT INTO settings VALUES('SkinNum', x'00ff')"])
        put(folder, wide)
        put(folder, healthy[:len(healthy) // 2])              # cut short
        put(folder, healthy[:100] + b"\0" * 200 + healthy[300:])  # a page zeroed
        put(folder, b"")
        put(folder, b"SQLite format 3\0" + b"\xff" * 84)
        put(folder, b"not a database at all\n")
    finally:
        shutil.rmtree(work)


def ad_events(out):
    """A few plain paths per screen (ask for an ad, it fills, opens, pays, closes; or fails),
    and some noise."""
    folder = os.path.join(out, "corpus/ad_events")
    rng = random.Random(7)
    # Steps are (op, arg): 0 event (kind = arg % 7 of ad arg // 7), 1 fill, 2 button, 3 frames.
    loaded, failed, opening, failed_show, earned, closed = 0, 1, 2, 3, 4, 5
    for scene in range(6):
        for button in range(24):
            steps = [3, 29, 2, button, 3, 5]
            for ad in range(3):
                steps += [1, ad, 0, ad * 7 + opening, 0, ad * 7 + earned, 0, ad * 7 + closed, 3, 9]
            put(folder, bytes([scene] + steps))
        put(folder, bytes([scene, 0, failed, 0, failed_show, 3, 29, 4, 200, 5, 1, 5, 0]))
        put(folder, bytes([scene] + [rng.randrange(256) for _ in range(96)]))


def regressions(source, out):
    for path in glob.glob(os.path.join(source, "tests/fuzz/regressions/*/*")):
        target = os.path.basename(os.path.dirname(path))
        with open(path, "rb") as f:
            put(os.path.join(out, "corpus", target), f.read())


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--source", required=True)
    p.add_argument("--out", required=True)
    a = p.parse_args()
    shutil.rmtree(os.path.join(a.out, "corpus"), ignore_errors=True)
    scenes_and_objects(a.source, a.out)
    scripts(a.source, a.out)
    options(a.out)
    stores(a.out)
    ad_events(a.out)
    regressions(a.source, a.out)
    for target in sorted(os.listdir(os.path.join(a.out, "corpus"))):
        n = len(os.listdir(os.path.join(a.out, "corpus", target)))
        print(f"fuzz corpus {target}: {n} seeds")


if __name__ == "__main__":
    main()
