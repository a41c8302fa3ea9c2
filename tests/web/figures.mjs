// Figures of the browser build, printed (never asserted): download size, page open to first
// drawn frame, and frames per second of a scene in headless chromium with software WebGL2.
//   node tests/web/figures.mjs [--query '?scene=Sandbox&seed=7'] [--seconds 10] [--opens 5]
import { readFile, readdir } from 'node:fs/promises';
import { join } from 'node:path';
import { defaultRoot } from './serve.mjs';
import { dumpState, launch, makeProfile, openGame, startSite } from './browser.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
};
const query = arg('--query', '?scene=Sandbox&seed=7');
const seconds = Number(arg('--seconds', 10));
const opens = Number(arg('--opens', 5));
const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;

// CPU seconds used so far by a process and all its descendants (the browser's renderer and
// GPU processes draw the frames), from /proc.
async function treeCpuSeconds(root) {
  const stats = new Map();
  for (const name of await readdir('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const text = await readFile(`/proc/${name}/stat`, 'utf8');
      const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
      stats.set(Number(name), { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch { /* gone meanwhile */ }
  }
  let ticks = 0;
  const pending = [root];
  while (pending.length) {
    const pid = pending.pop();
    ticks += stats.get(pid)?.ticks ?? 0;
    for (const [child, s] of stats) if (s.ppid === pid) pending.push(child);
  }
  return ticks / 100;  // USER_HZ
}

// Download size: each file of the site as it is, and its precompressed copies.
let total = { raw: 0, gzip: 0, brotli: 0 };
const sizeOf = async (path) => (await readFile(path).catch(() => null))?.length;
for (const name of (await readdir(defaultRoot)).filter((n) => !/\.(br|gz)$/.test(n)).sort()) {
  const raw = await sizeOf(join(defaultRoot, name));
  const gzip = (await sizeOf(join(defaultRoot, name + '.gz'))) ?? raw;
  const brotli = (await sizeOf(join(defaultRoot, name + '.br'))) ?? raw;
  total = { raw: total.raw + raw, gzip: total.gzip + gzip, brotli: total.brotli + brotli };
  console.log(`size ${name}: ${kb(raw)}, gzip ${kb(gzip)}, brotli ${kb(brotli)}`);
}
console.log(`size total: ${kb(total.raw)}, gzip ${kb(total.gzip)}, brotli ${kb(total.brotli)}`);

const site = await startSite();
try {
  // Page open to first drawn frame, each in a fresh profile (nothing cached).
  const firsts = [];
  for (let i = 0; i < opens; ++i) {
    const profile = await makeProfile();
    const browser = await launch(profile);
    const page = await openGame(browser, site.url(query));
    firsts.push(await page.evaluate(() => Module.glintFirstFrameMs));
    await browser.close();
    await profile.remove();
  }
  firsts.sort((a, b) => a - b);
  console.log(`first frame: median ${firsts[firsts.length >> 1].toFixed(0)} ms after page open ` +
              `(${firsts.map((t) => t.toFixed(0)).join(', ')} ms over ${opens} opens)`);

  // Frames per second over `seconds` of wall time, and the page's main-thread time a frame.
  const profile = await makeProfile();
  const browser = await launch(profile);
  const page = await openGame(browser, site.url(query));
  await new Promise((done) => setTimeout(done, 1000));  // past loading
  const pid = browser.process().pid;
  const m0 = await page.metrics(), c0 = await treeCpuSeconds(pid);
  const f0 = (await dumpState(page)).frames, t0 = performance.now();
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const f1 = (await dumpState(page)).frames, t1 = performance.now();
  const m1 = await page.metrics(), c1 = await treeCpuSeconds(pid);
  const frames = f1 - f0, wall = (t1 - t0) / 1000;
  console.log(`browser fps: ${(frames / wall).toFixed(1)} (${frames} frames in ${wall.toFixed(1)} s, ` +
              `frames come from requestAnimationFrame, at most the display's rate); main thread ` +
              `${((m1.TaskDuration - m0.TaskDuration) * 1000 / frames).toFixed(2)} ms a frame, ` +
              `of it script ${((m1.ScriptDuration - m0.ScriptDuration) * 1000 / frames).toFixed(2)} ms; ` +
              `CPU of all the browser's processes ${((c1 - c0) * 1000 / frames).toFixed(2)} ms a frame`);
  await browser.close();
  await profile.remove();
} finally {
  site.close();
}
