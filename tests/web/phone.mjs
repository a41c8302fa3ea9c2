// Figures of the browser build as a phone sees it, printed (never asserted):
//  - cold and second visit on an emulated phone network and CPU (puppeteer's "Fast 4G":
//    1,012,500 bytes/s down, 168,750 up, 165 ms latency, via the DevTools protocol; the CPU
//    4x slower): bytes the server sent (by the first frame, and all of the visit, a service
//    worker's caching included), and page open to the first drawn frame. Each cold
//    visit has a fresh browser profile; the second visit is a new browser on that profile,
//    once its service worker (if any) has cached the game and the first visit has played on
//    for S seconds, for each S of --first-visit-seconds (default 1,10). The two defaults
//    give the two kinds of second visit: the browser keeps the compiled WebAssembly only
//    once it has optimised the game's hot code and then nothing more for a while, which on
//    the 4x slower CPU came 5.1 s after the first frame in a traced visit on a slow day and
//    within 1 s on a quick one; a visit after a shorter first one compiles the start-up's
//    code again;
//  - frames per second of a scene with the bot, on a phone-shaped window at a device pixel
//    ratio of 2.625, with no emulated slowdown.
//   node tests/web/phone.mjs [--root SITE-DIR] [--server SERVE-MODULE] [--runs N (0: fps only)]
//                            [--fps-query '?scene=Level%201&...'] [--seconds S]
//                            [--first-visit-seconds S[,S...]] [--against SITE-DIR]
// --server names the module whose serve() serves the site (default: ./serve.mjs), so that
// another build's site can be measured with its own server. --against measures a second site
// (say, a copy of the site before a change) in the same sitting, one run of each in turn, so
// that the machine's load falls on both alike: its visits are printed beside the first's.
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { PredefinedNetworkConditions } from 'puppeteer-core';
import { dumpState, launch, makeProfile } from './browser.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
};
const serverModule = arg('--server', './serve.mjs');
const { serve, defaultRoot } = await import(pathToFileURL(resolve(serverModule)).href);
const root = arg('--root', defaultRoot);
const runs = Number(arg('--runs', 3));
const fpsQuery = arg('--fps-query', '?scene=Level%201&seed=7&autoplay=1&ads=none');
const seconds = Number(arg('--seconds', 10));
const firstVisitSeconds = arg('--first-visit-seconds', '1,10').split(',').map(Number);
if (firstVisitSeconds.some((x) => !(x >= 0))) {
  console.error('--first-visit-seconds takes seconds (0 or more), comma-separated');
  process.exit(2);
}
const kb = (n) => (n < 10240 ? `${n} bytes` : `${(n / 1024).toFixed(0)} KiB`);
const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];

const against = arg('--against', null);
// A server of a site, counting the bytes it sends.
async function site(dir) {
  const server = await serve({ root: dir });
  const sockets = [];
  server.on('connection', (s) => sockets.push(s));
  return {
    dir,
    sent: () => sockets.reduce((sum, s) => sum + s.bytesWritten, 0),
    url: (query) => `http://127.0.0.1:${server.address().port}/${query}`,
    close: () => { server.close(); server.closeAllConnections?.(); },
  };
}
const sites = [await site(root)];
if (against) sites.push(await site(resolve(against)));
const { url } = sites[0];

// One visit on the emulated phone: bytes sent and ms to the first frame.
async function visit(where, profile, query, playSeconds = 1) {
  const { sent, url } = where;
  const browser = await launch(profile);
  try {
    const page = await browser.newPage();
    await page.emulateNetworkConditions(PredefinedNetworkConditions['Fast 4G']);
    await page.emulateCPUThrottling(4);
    const before = sent();
    await page.goto(url(query));
    await page.waitForFunction(() => window.Module && (Module.glintFirstFrameMs || Module.glintMessage),
                               { timeout: 180000, polling: 100 });
    const first = await page.evaluate(() => Module.glintFirstFrameMs);
    const bytes = sent() - before;
    // Let a service worker finish caching, as a player's phone would while they play.
    await page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.getRegistration()
      .then((r) => r && navigator.serviceWorker.ready)).catch(() => {});
    await new Promise((done) => setTimeout(done, playSeconds * 1000));
    return { bytes, first, total: sent() - before };
  } finally {
    await browser.close();
  }
}

try {
  // For each site: its cold visits, and its second visits after each first visit's length.
  const visits = sites.map(() => ({ cold: [], warm: firstVisitSeconds.map(() => []) }));
  for (let i = 0; i < runs; ++i) {
    for (const [j, played] of firstVisitSeconds.entries()) {
      for (const [k, where] of sites.entries()) {
        const profile = await makeProfile();
        try {
          visits[k].cold.push(await visit(where, profile, '?scene=Level%201&seed=7', played));
          visits[k].warm[j].push(await visit(where, profile, '?scene=Level%201&seed=7'));
        } finally {
          await profile.remove();
        }
      }
    }
  }
  const show = (name, xs) => console.log(
    `${name}: ${kb(median(xs.map((x) => x.bytes)))} sent by the first frame ` +
    `(${kb(median(xs.map((x) => x.total)))} with what the page fetched after it), ` +
    `first frame ${(median(xs.map((x) => x.first)) / 1000).toFixed(2)} s ` +
    `(medians of ${xs.length}: ${xs.map((x) => `${kb(x.bytes)} ${(x.first / 1000).toFixed(2)} s`).join('; ')})`);
  if (runs > 0) {
    for (const [k, where] of sites.entries()) {
      if (sites.length > 1) console.log(`${where.dir}:`);
      show('cold visit', visits[k].cold);
      for (const [j, played] of firstVisitSeconds.entries())
        show(`second visit, the first played on for ${played} s`, visits[k].warm[j]);
    }
  }

  // Frames per second at a phone's pixel ratio.
  const profile = await makeProfile();
  const browser = await launch(profile);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
    await page.goto(url(fpsQuery));
    await page.waitForFunction(() => window.Module && Module.glintFirstFrameMs, { timeout: 180000, polling: 100 });
    await new Promise((done) => setTimeout(done, 2000));
    const m0 = await page.metrics(), f0 = (await dumpState(page)).frames, t0 = performance.now();
    await new Promise((done) => setTimeout(done, seconds * 1000));
    const m1 = await page.metrics(), f1 = (await dumpState(page)).frames, t1 = performance.now();
    const buffer = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    const frames = f1 - f0, wall = (t1 - t0) / 1000;
    console.log(`fps at pixel ratio 2.625 (${fpsQuery}): ${(frames / wall).toFixed(1)} ` +
                `(${frames} frames in ${wall.toFixed(1)} s, buffer ${buffer[0]} x ${buffer[1]}); main thread ` +
                `${((m1.TaskDuration - m0.TaskDuration) * 1000 / frames).toFixed(2)} ms a frame`);
  } finally {
    await browser.close();
    await profile.remove();
  }
} finally {
  for (const where of sites) where.close();
}
