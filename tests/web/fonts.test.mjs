// The browser build's fonts carry only the characters listed in cmake/web/font-chars.txt, so
// every text the game can show must be made of them: anything else would be a box in the
// browser where the desktop shows a letter. Checks every string of the assets' JSON files and
// every string literal of the C++ sources.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdir, readFile } from 'node:fs/promises';
import { join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('../..', import.meta.url));
const list = await readFile(join(root, 'cmake/web/font-chars.txt'), 'utf8');
const ranges = list.trim().split(',').map((range) => {
  const [lo, hi = lo] = range.replace(/U\+/g, '').split('-').map((x) => parseInt(x, 16));
  return [lo, hi];
});
const kept = (cp) => cp < 0x20 || ranges.some(([lo, hi]) => cp >= lo && cp <= hi);

async function* files(dir, name) {
  for (const entry of await readdir(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) yield* files(path, name);
    else if (name.test(entry.name)) yield path;
  }
}
// Every string of a JSON value, its keys included.
function* strings(value) {
  if (typeof value === 'string') yield value;
  else if (value && typeof value === 'object')
    for (const [k, v] of Object.entries(value)) {
      if (!Array.isArray(value)) yield k;
      yield* strings(v);
    }
}

test('every text of the game is made of the characters the browser build\'s fonts carry', async () => {
  assert.ok(ranges.length > 0 && ranges.every(([lo, hi]) => lo <= hi), list);
  const outside = [];
  const check = (file, text) => {
    for (const ch of text) {
      const cp = ch.codePointAt(0);
      if (!kept(cp))
        outside.push(`${relative(root, file)}: U+${cp.toString(16).toUpperCase().padStart(4, '0')} in "${text}"`);
    }
  };
  for await (const file of files(join(root, 'assets'), /\.json$/))
    for (const text of strings(JSON.parse(await readFile(file, 'utf8')))) check(file, text);
  for (const dir of ['app', 'engine', 'game'])
    for await (const file of files(join(root, dir), /\.(cpp|h)$/)) {
      // Literals and comments in one pass, so that a "//" inside a literal stays in it.
      const code = await readFile(file, 'utf8');
      for (const m of code.matchAll(/\/\/[^\n]*|\/\*[\s\S]*?\*\/|'(?:[^'\\\n]|\\.)*'|"((?:[^"\\\n]|\\.)*)"/g))
        if (m[1] !== undefined) check(file, m[1]);
    }
  assert.deepEqual(outside, []);
});
