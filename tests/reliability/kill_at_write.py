#!/usr/bin/env python3
"""Kill at every write: the stored record survives SIGKILL at any moment.

Starts the real `glint --headless --autoplay` on a data folder with a script that toggles the
sound on the main menu, buys power-ups in the shop and has the bot play Level 1, banking its
coins (several hundred stored writes a run), kills it
with SIGKILL at a moment drawn evenly over the whole run (process start included), and checks
what is on disk against the run's store trace (`--store-trace`, one line per write in the
order the store got them):

  * the database opens and passes PRAGMA integrity_check, the settings table has its shape,
    and nothing in the folder was moved aside as damaged (by the restart either);
  * the record equals the state after some prefix of the writes, in order: no torn update,
    no value from the future, no reordering;
  * every write made more than --bound-ms before the kill is on disk.

The next run starts on the same folder, so every restart opens a killed store. Sessions of
--per-session kills take turns among four kinds of folder:

  * empty: the first run makes the database and writes the first-run record;
  * prepared: a record holding a million coins (a rollback-journal file that the game turns
    into a write-ahead log);
  * played first: empty, then one whole run of Level 1 opened directly (`--scene "Level 1"`),
    which stores coins and the next level before the main menu was ever shown;
  * damaged: every kill starts from a damaged database whose log holds Coins 777, which the
    game moves aside; GLINT_STORE_MOVE_PAUSE_MS widens the moment between the renames so that
    kills land there. After each kill a short run that is not killed must leave the copy moved
    aside whole (the database and its log as they were) and nothing of it behind.

In every run of the menus on a record without "1stTimeX", the first-run record may write only
keys the record does not hold, and "1stTimeX" after them. Each session but the damaged kind
ends with a run that is not killed, whose state dump must equal the record plus all of its
writes.

  tests/reliability/kill_at_write.py --glint build/default/app/glint --kills 200
"""

import argparse
import collections
import os
import random
import shutil
import signal
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time
import json

# The record a prepared folder starts with: the first-run values and plenty of coins.
PREPARED = {
    "1stTimeX": 1, "MGOwned": 3, "SpeedOwned": 3, "JumpOwned": 3, "MapOwned": 3,
    "Coins": 1_000_000, "CurrentLevel": 1, "UnlockedSkins": 1, "SkinNum": 0, "Mute": 1,
    "EXPLevel": 1, "CurrentEXP": 0, "RequiredEXP": 10, "SpawnDummy": 0, "UnlockedModes": 1,
    "SingleMode": 0,
}

# One round: ten sound toggles on the main menu, twenty purchases of each power-up in the shop
# (two writes each: the coins, then the count) and back, then Level 1 from the chooser, played
# by the bot (--autoplay): every coin it picks up is banked at once, and the completion raises
# the open level. Scene changes are where the store folds its log into the database file.
# Menu actions come `step` game seconds apart (calibrated to the machine); the level gets a
# fixed 150 s of game time to finish, and home is taken from whichever panel is up.
MENU_ROUND = (["MuteBTN"] * 10 + ["ShopButton"] +
              ["Buy Speed", "Buy Jump", "Buy Map", "Buy MG"] * 20 + ["BackButton"])
LEVEL_LEG = [("StartButton", 1.0), ("Level 1 Button", 150.0), ("Completed Home", 1.0),
             ("PauseButton", 1.0), ("PauseHomeButton", 1.0)]
ROUNDS = 3
ACTIONS = (len(MENU_ROUND) + len(LEVEL_LEG)) * ROUNDS


def script_text(step):
    """The script, and the game time it spans."""
    lines, t = [], 0.5
    for _ in range(ROUNDS):
        for target in MENU_ROUND:
            lines.append(f"{t:.4f} click {target}")
            t += step
        for target, gap in LEVEL_LEG:
            lines.append(f"{t:.4f} click {target}")
            t += gap
    return "\n".join(lines) + "\n", t + 1.0


def read_trace(path):
    """[(ns, key, value)] from a store trace; a line cut short by the kill is dropped."""
    writes = []
    if not os.path.exists(path):
        return writes  # killed before the game opened its trace
    with open(path, "rb") as f:
        data = f.read()
    for raw in data.split(b"\n")[:-1]:  # the part after the last newline is incomplete
        ns, value, key = raw.decode().split(" ", 2)
        writes.append((int(ns), key, int(value)))
    return writes


def read_record(folder, scratch):
    """The record on disk as SQLite sees it after a crash, read from a copy so the files
    the game will open next stay exactly as the kill left them. Returns (dict, problem)."""
    db = os.path.join(folder, "progress.db")
    if not os.path.exists(db):
        return {}, None
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    for suffix in ("", "-wal"):
        if os.path.exists(db + suffix):
            shutil.copy2(db + suffix, os.path.join(scratch, "progress.db" + suffix))
    con = sqlite3.connect(os.path.join(scratch, "progress.db"))
    try:
        check = con.execute("PRAGMA integrity_check").fetchall()
        if check != [("ok",)]:
            return None, f"integrity check: {check}"
        columns = [(r[1], r[2], r[5]) for r in con.execute("PRAGMA table_info(settings)")]
        if not columns:
            return {}, None  # killed before the table was made
        if columns != [("key", "TEXT", 1), ("value", "INTEGER", 0)]:
            return None, f"settings table has shape {columns}"
        return dict(con.execute("SELECT key, value FROM settings")), None
    except sqlite3.DatabaseError as e:
        return None, f"cannot read the database: {e}"
    finally:
        con.close()


def longest_prefix(start, writes, got):
    """The largest k such that `start` with writes[:k] applied equals `got`, or None."""
    state = dict(start)
    best = 0 if state == got else None
    for k, (_, key, value) in enumerate(writes, 1):
        state[key] = value
        if state == got:
            best = k
    return best


def moved_aside(folder):
    return sorted(n for n in os.listdir(folder) if "damaged" in n)


class Harness:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.rng = random.Random(args.seed)
        self.failures = []
        self.kills = 0
        self.windows_ms = []  # kill time minus the oldest lost write, for kills that lost any
        self.lost_counts = []
        self.writes_made = 0
        self.keys = collections.Counter()
        self.finished_early = 0
        self.first_runs = 0  # runs on a record without the first-run marker
        self.aside_kills = 0
        self.aside_cut = 0  # of them, between the database's rename and its log's
        self.startup = 0.05  # seconds from the start to the store's open (measured)

    def run(self, folder, trace, kill_after=None, dump=None, play=None, env=None):
        """Runs glint once; kills it `kill_after` seconds after the start. `play` is
        (scene, seconds) for a run of that scene alone instead of the script. Returns
        (kill_ns or None, stderr text, exit code)."""
        cmd = [self.args.glint, "--headless", "--autoplay", "--data-dir", folder,
               "--store-trace", trace, "--seed", "1"]
        if play:
            cmd += ["--scene", play[0], "--seconds", f"{play[1]:.4f}"]
        else:
            cmd += ["--script", self.script, "--seconds", f"{self.seconds:.4f}"]
        if dump:
            cmd += ["--dump-state", dump]
        err_path = trace + ".err"
        with open(err_path, "wb") as err:
            start = time.monotonic()
            proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=err,
                                    env=dict(os.environ, **(env or {})))
            kill_ns = None
            if kill_after is not None:
                deadline = start + kill_after
                while True:
                    left = deadline - time.monotonic()
                    if left <= 0 or proc.poll() is not None:
                        break
                    time.sleep(left - 0.001 if left > 0.002 else 0)
                if proc.poll() is None:
                    kill_ns = time.monotonic_ns()
                    os.kill(proc.pid, signal.SIGKILL)
            code = proc.wait()
        with open(err_path, errors="replace") as f:
            return kill_ns, f.read(), code

    def calibrate(self, target):
        """Picks the game-time step between actions so that a whole run takes about
        `target` seconds of wall time here (headless frames run as fast as they can, so the
        wall time grows with the game time the script spans). Returns the wall time of a
        run at that step."""
        self.script = os.path.join(self.work, "writes.script")

        def timed(step):
            body, self.seconds = script_text(step)
            with open(self.script, "w") as f:
                f.write(body)
            folder = tempfile.mkdtemp(dir=self.work)
            self.prepare(folder)
            start = time.monotonic()
            self.run(folder, os.path.join(folder, "calibrate.trace"))
            took = time.monotonic() - start
            shutil.rmtree(folder)
            return took

        small, large = 0.05, 500.0
        t_small, t_large = timed(small), timed(large)
        per_step = max((t_large - t_small) / (large - small), 1e-9)
        step = small + max(0.0, target - t_small) / per_step
        # --seconds takes at most a million; keep well inside it.
        step = min(step, 5e5 / ACTIONS)
        self.duration = timed(step)
        # A run that ends at once: the process's start, the store's open and the exit, an
        # upper bound of when a damaged store is moved aside.
        folder = tempfile.mkdtemp(dir=self.work)
        start = time.monotonic()
        self.run(folder, os.path.join(folder, "startup.trace"), play=("Main Menu", 0.0))
        self.startup = time.monotonic() - start
        shutil.rmtree(folder)
        return self.duration

    @staticmethod
    def prepare(folder):
        """Writes the prepared record into an empty folder, as a rollback-journal database."""
        con = sqlite3.connect(os.path.join(folder, "progress.db"))
        con.execute("CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER)")
        con.executemany("INSERT INTO settings VALUES(?, ?)", PREPARED.items())
        con.commit()
        con.close()

    def fail(self, what):
        self.failures.append(what)
        print("FAIL:", what, file=sys.stderr)

    def check_first_run(self, where, start, writes):
        """On a record without the first-run marker, the menu's first writes are the first-run
        record: only keys the record does not hold, then "1stTimeX"."""
        if start.get("1stTimeX", 0) != 0:
            return
        self.first_runs += 1
        for _, key, value in writes:
            if key == "1stTimeX":
                return
            if key in start:
                self.fail(f"{where}: the first-run record wrote {key} {value} over the stored "
                          f"{start[key]}")
                return

    def session(self, index, kills):
        kind = KINDS[index % len(KINDS)]
        if kind == "damaged":
            self.damaged_session(index, kills)
            return
        folder = os.path.join(self.work, f"session{index}")
        os.makedirs(folder)
        state = {}
        if kind == "prepared":
            self.prepare(folder)
            state = dict(PREPARED)
        scratch = os.path.join(self.work, "scratch")
        if kind == "played first":
            # Level 1 opened directly, played to its end, before any menu.
            trace = os.path.join(folder, "played.trace")
            _, err, code = self.run(folder, trace, play=("Level 1", 150.0))
            writes = read_trace(trace)
            self.writes_made += len(writes)
            for _, key, value in writes:
                state[key] = value
            got, problem = read_record(folder, scratch)
            if problem or got != state or code != 0:
                self.fail(f"session {index}: the run of Level 1 alone (exit {code}) left "
                          f"{got or problem}, not {state}: {err.strip()}")
                return
            if "Coins" not in state or state.get("CurrentLevel") != 2:
                self.fail(f"session {index}: the run of Level 1 alone stored {state}")
                return
        done = 0
        runs = 0
        while done < kills:
            runs += 1
            trace = os.path.join(folder, f"run{runs}.trace")
            # Evenly over the run: the kill lands in a fresh slice of it each time.
            slot = (done + self.rng.random()) / kills
            kill_ns, err, code = self.run(folder, trace, kill_after=slot * self.duration)
            where = f"session {index} run {runs}"
            if kill_ns is None and code != 0:
                self.fail(f"{where}: ended before its kill with exit {code}: {err.strip()}")
                return
            writes = read_trace(trace)
            self.check_first_run(where, state, writes)
            self.writes_made += len(writes)
            self.keys.update(key for _, key, _ in writes)
            if "damaged" in err or moved_aside(folder):
                self.fail(f"{where}: a file was moved aside as damaged: {err.strip()}")
                return
            got, problem = read_record(folder, scratch)
            if problem:
                self.fail(f"{where}: {problem}")
                return
            k = longest_prefix(state, writes, got)
            if k is None:
                self.fail(f"{where}: the record is no prefix of the writes made: {got}")
                return
            if kill_ns is None:
                self.finished_early += 1
                if k != len(writes):
                    self.fail(f"{where}: a clean exit lost {len(writes) - k} writes")
            else:
                self.kills += 1
                done += 1
                lost = writes[k:]
                self.lost_counts.append(len(lost))
                if lost:
                    window = max(0, kill_ns - lost[0][0]) / 1e6
                    self.windows_ms.append(window)
                    if window > self.args.bound_ms:
                        self.fail(f"{where}: {len(lost)} writes lost, the oldest made "
                                  f"{window:.1f} ms before the kill: {lost[:3]}")
            state = got
        # A run that is not killed ends the session: the game reads back what is on disk.
        trace = os.path.join(folder, "final.trace")
        dump = os.path.join(folder, "final.json")
        _, err, code = self.run(folder, trace, dump=dump)
        writes = read_trace(trace)
        self.writes_made += len(writes)
        self.check_first_run(f"session {index} final run", state, writes)
        for _, key, value in writes:
            state[key] = value
        try:
            with open(dump) as f:
                stored = json.load(f)["store"]
        except (OSError, ValueError, KeyError) as e:
            self.fail(f"session {index} final run (exit {code}): no state dump ({e}): {err}")
            return
        if stored != state:
            self.fail(f"session {index}: the clean run ended with {stored}, not {state}")
        if "damaged" in err or moved_aside(folder):
            self.fail(f"session {index} final run: a file was moved aside: {err.strip()}")
        shutil.rmtree(folder)


    def damaged_session(self, index, kills):
        """Kills while a damaged store is moved aside; the copy kept must be whole."""
        scratch = os.path.join(self.work, f"session{index}-source")
        main_bytes, log_bytes = damaged_store(scratch)
        pause_ms = ASIDE_PAUSE_MS
        for k in range(kills):
            folder = os.path.join(self.work, f"session{index}-{k}")
            os.makedirs(folder)
            db = os.path.join(folder, "progress.db")
            with open(db, "wb") as f:
                f.write(main_bytes)
            with open(db + "-wal", "wb") as f:
                f.write(log_bytes)
            # Evenly over the start, the first rename, the pause after it and a little more.
            slot = (k + self.rng.random()) / kills
            window = self.startup + 1.5 * pause_ms / 1000.0
            trace = os.path.join(folder, "killed.trace")
            kill_ns, _, _ = self.run(folder, trace, kill_after=slot * window,
                                     play=("Main Menu", 0.1),
                                     env={"GLINT_STORE_MOVE_PAUSE_MS": str(pause_ms)})
            if kill_ns is not None:
                self.kills += 1
                self.aside_kills += 1
                left = os.listdir(folder)
                if os.path.exists(db + "-wal") and any(
                        ".damaged-" in n and not n.endswith(("-wal", "-shm")) for n in left):
                    self.aside_cut += 1  # killed between the renames
            _, err, code = self.run(folder, os.path.join(folder, "after.trace"),
                                    play=("Main Menu", 0.1))
            where = f"session {index} kill {k} (damaged store, {slot * 100:.0f}% of the way)"
            names = sorted(os.listdir(folder))
            asides = [n for n in names if ".damaged-" in n and not n.endswith(("-wal", "-shm"))]
            if code != 0 or len(asides) != 1:
                self.fail(f"{where}: exit {code}, {len(asides)} copies moved aside: {names}: "
                          f"{err.strip()}")
                return
            aside = os.path.join(folder, asides[0])
            with open(aside, "rb") as f:
                kept_main = f.read()
            kept_log = b""
            if os.path.exists(aside + "-wal"):
                with open(aside + "-wal", "rb") as f:
                    kept_log = f.read()
            if kept_main != main_bytes or kept_log != log_bytes:
                self.fail(f"{where}: the copy moved aside is not whole (database "
                          f"{'as found' if kept_main == main_bytes else 'changed'}, log "
                          f"{len(kept_log)} of {len(log_bytes)} bytes): {names}")
                return
            orphans = [n for n in names if ".damaged-" in n and n.endswith(("-wal", "-shm"))
                       and not n.startswith(asides[0])]
            if orphans:
                self.fail(f"{where}: parts of a copy lie apart: {names}")
                return
            got, problem = read_record(folder, os.path.join(self.work, "scratch"))
            if problem or got.get("Coins", 0) == 777:
                self.fail(f"{where}: the new record is {got or problem}")
                return
            shutil.rmtree(folder)
        shutil.rmtree(scratch)


# The kinds of session, in turn.
KINDS = ["empty", "prepared", "played first", "damaged"]
# How long a move aside waits between its renames in the damaged sessions.
ASIDE_PAUSE_MS = 200


def damaged_store(scratch):
    """The bytes of a damaged database (its header overwritten) and of its log, which holds the
    last writes (Coins 777), as a game killed with an unfolded log leaves them."""
    os.makedirs(scratch)
    db = os.path.join(scratch, "progress.db")
    con = sqlite3.connect(db, isolation_level=None)
    con.execute("PRAGMA journal_mode=WAL")
    con.execute("PRAGMA wal_autocheckpoint=0")
    con.execute("CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER)")
    con.executemany("INSERT INTO settings VALUES(?, ?)", PREPARED.items())
    con.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    con.execute("UPDATE settings SET value = 777 WHERE key = 'Coins'")
    with open(db, "rb") as f:
        main_bytes = bytearray(f.read())
    with open(db + "-wal", "rb") as f:
        log_bytes = f.read()
    con.close()
    main_bytes[0:16] = b"not a database!\0"
    return bytes(main_bytes), log_bytes


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--glint", required=True)
    p.add_argument("--kills", type=int, default=200)
    p.add_argument("--per-session", type=int, default=10)
    p.add_argument("--run-seconds", type=float, default=1.0,
                   help="wall time one unkilled run should take (the kills spread over it)")
    p.add_argument("--bound-ms", type=float, default=50.0,
                   help="a write this old at the kill must be on disk")
    p.add_argument("--seed", type=int, default=None)
    args = p.parse_args()
    if args.seed is None:
        args.seed = random.randrange(1 << 30)

    with tempfile.TemporaryDirectory(prefix="glint-kill-") as work:
        h = Harness(args, work)
        took = h.calibrate(args.run_seconds)
        print(f"kill-at-write: seed {args.seed}, a whole run takes {took:.2f} s "
              f"({ACTIONS} scripted actions)")
        started = time.monotonic()
        index = 0
        # Every kind of session gets its turn, however few the kills.
        per_session = min(args.per_session, -(-args.kills // len(KINDS)))
        while h.kills < args.kills and not h.failures:
            h.session(index, min(per_session, args.kills - h.kills))
            index += 1
        took = time.monotonic() - started

    w = sorted(h.windows_ms)
    lossy = len(w)
    print(f"kill-at-write: {h.kills} kills in {index} sessions ({took:.0f} s), "
          f"{h.writes_made} writes traced, {h.finished_early} runs ended before their kill")
    print("  writes by key: " + ", ".join(f"{k} {n}" for k, n in h.keys.most_common(8)))
    print(f"  runs on a record without the first-run marker: {h.first_runs}; kills while a "
          f"damaged store was moved aside: {h.aside_kills} ({h.aside_cut} between its renames)")
    print(f"  kills that lost a write: {lossy}; lost writes per kill: max "
          f"{max(h.lost_counts, default=0)}")
    if w:
        print(f"  loss window (kill time minus the oldest lost write): median "
              f"{statistics.median(w):.3f} ms, worst {w[-1]:.3f} ms; bound {args.bound_ms} ms")
    print(f"  damaged: {sum('damaged' in f or 'integrity' in f for f in h.failures)}, "
          f"out of order: {sum('prefix' in f for f in h.failures)}, "
          f"older than the bound: {sum('before the kill' in f for f in h.failures)}")
    if h.failures:
        print(f"kill-at-write: FAILED ({len(h.failures)}): {h.failures[0]}")
        return 1
    print(f"kill-at-write: {h.kills} passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
