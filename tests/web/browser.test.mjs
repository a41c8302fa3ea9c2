// The browser build in a real browser: headless chromium with software WebGL2 opens the built
// page (build/web/site, made by `cmake --build --preset web`).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { cp, mkdtemp, readdir, readFile, rename, rm, unlink, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { defaultRoot } from './serve.mjs';
import {
  canvasColours, dumpState, launch, makeProfile, openGame, overwriteStoredFile, startSite,
  storedFiles, writtenBack,
} from './browser.mjs';

let site;
before(async () => { site = await startSite(); });
after(() => site.close());

// Runs `body(browser)` in a browser on `profile`, closing it whatever happens.
async function withBrowser(profile, body) {
  const browser = await launch(profile);
  try {
    return await body(browser);
  } finally {
    await browser.close();
  }
}

// Runs `body(profile)` with a fresh browser profile, removed afterwards.
async function withProfile(body) {
  const profile = await makeProfile();
  try {
    return await body(profile);
  } finally {
    await profile.remove();
  }
}

// Runs `body(browser)` in a browser on a profile of its own.
const withFreshBrowser = (body) => withProfile((profile) => withBrowser(profile, body));

const objectNamed = (state, name) => state.objects.find((o) => o.name === name);
const pause = (ms) => new Promise((done) => setTimeout(done, ms));
const levelCompleted = (page) => page.waitForFunction(() => {
  const state = glintDumpState();
  return state.store.CurrentLevel === 2 && state.texts.some((t) => t.shown && t.text === 'Level Complete!');
}, { polling: 250, timeout: 200000 });
// A page as a browser that gives it no Web Locks opens it (one opened from http://ADDRESS).
const noLocks = (page) => page.evaluateOnNewDocument(() => {
  Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined });
});
// A hung browser fails its test instead of the whole run's time.
const T = { timeout: 240000 };

describe('the page', () => {
  test('the bot completes Level 1, and the next level is still the current one after a restart', T, async () => {
    await withProfile(async (profile) => {
    await withBrowser(profile, async (browser) => {
      const page = await openGame(browser, site.url('?scene=Level%201&seed=7&autoplay=1&ads=none'));
      assert.equal(await page.evaluate(() => Module.glintMessage), undefined, page.lines.join('\n'));
      // The level ends on the completion panel with the next level stored, in game time.
      await page.waitForFunction(() => {
        const state = glintDumpState();
        return state.store.CurrentLevel === 2 &&
               state.texts.some((t) => t.shown && t.text === 'Level Complete!');
      }, { polling: 250, timeout: 200000 });
      const colours = await canvasColours(page);
      assert.ok(colours > 2000, `the canvas is nearly blank: ${colours} colours`);
      await writtenBack(page);
      await page.reload();
      await page.waitForFunction(() => Module.glintFirstFrameMs, { polling: 100, timeout: 120000 });
      assert.equal((await dumpState(page)).store.CurrentLevel, 2);
    });
    // And from the disk, in a new browser on the same profile.
    await withBrowser(profile, async (browser) => {
      const page = await openGame(browser, site.url('?scene=Sandbox'));
      assert.equal((await dumpState(page)).store.CurrentLevel, 2);
    });
    });
  });

  test('draws the Sandbox in WebGL2, moves the character on held keys, follows the window', T, async () => {
    await withFreshBrowser(async (browser) => {
      const page = await openGame(browser, site.url('?scene=Sandbox&seed=7'));
      assert.equal(await page.evaluate(() => Module.glintMessage), undefined, page.lines.join('\n'));
      await page.waitForFunction(() => glintDumpState().frames > 30, { polling: 100 });
      const colours = await canvasColours(page);
      assert.ok(colours > 2000, `the canvas is nearly blank: ${colours} colours`);

      // W held: the same key mapping as a window's keyboard presses the forward button.
      const start = objectNamed(await dumpState(page), 'Player').position;
      await page.keyboard.down('w');
      await page.waitForFunction((x, z) => {
        const p = glintDumpState().objects.find((o) => o.name === 'Player').position;
        return Math.hypot(p[0] - x, p[2] - z) > 1;
      }, { polling: 100, timeout: 30000 }, start[0], start[2]);
      await page.keyboard.up('w');

      // A phone held upright, at twice the pixels: the canvas follows the window and draws.
      await page.setViewport({ width: 400, height: 720, deviceScaleFactor: 2 });
      await page.waitForFunction(() => Module.canvas.width === 800 && Module.canvas.height === 1440,
                                 { polling: 100, timeout: 30000 });
      const frames = (await dumpState(page)).frames;
      await page.waitForFunction((f) => glintDumpState().frames > f + 10, { polling: 100 }, frames);
      const upright = await canvasColours(page);
      assert.ok(upright > 2000, `the upright canvas is nearly blank: ${upright} colours`);

      // A finer screen draws at most twice the page's points, unless the address says more.
      await page.setViewport({ width: 400, height: 720, deviceScaleFactor: 2.625 });
      await pause(500);
      assert.deepEqual(await page.evaluate(() => [Module.canvas.width, Module.canvas.height]), [800, 1440]);
      const fine = await openGame(browser, site.url('?scene=Sandbox&pixel-ratio=3'));
      await fine.setViewport({ width: 400, height: 720, deviceScaleFactor: 3 });
      await fine.waitForFunction(() => Module.canvas.width === 1200 && Module.canvas.height === 2160,
                                 { polling: 100, timeout: 30000 });
    });
  });

  test('refuses an option of the desktop game with a message on the page', T, async () => {
    await withFreshBrowser(async (browser) => {
      const page = await openGame(browser, site.url('?scene=Sandbox&dump-state=out.json'));
      const message = await page.evaluate(() => Module.glintMessage);
      assert.match(message, /dump-state/);
      assert.match(await page.$eval('#status', (e) => e.textContent), /dump-state/);
      assert.equal(await page.evaluate(() => Module.glintFirstFrameMs), undefined);
    });
  });

  test('keeps the progress record in IndexedDB across a browser restart', T, async () => {
    await withProfile(async (profile) => {
    const first = await withBrowser(profile, async (browser) => {
      const page = await openGame(browser, site.url(''));  // the first run writes the record
      const state = await dumpState(page);
      assert.equal(state.store['1stTimeX'], 1, JSON.stringify(state.store));
      await writtenBack(page);
      return state.store;
    });
    await withBrowser(profile, async (browser) => {
      const page = await openGame(browser, site.url('?scene=Sandbox'));
      assert.deepEqual((await dumpState(page)).store, first);
    });
    });
  });

  test('moves a damaged saved record aside, keeps it, and starts a fresh one', T, async () => {
    const garbage = 'not a database at all. '.repeat(500);
    await withFreshBrowser(async (browser) => {
      // The game's tabs are closed before the files are read or changed from a tab of the
      // same site, so that no game writes meanwhile.
      let game = await openGame(browser, site.url('?scene=Sandbox'));
      await writtenBack(game);
      await game.close();
      const tool = await browser.newPage();
      await tool.goto(site.url('no-game-here'));
      const before = await storedFiles(tool);
      assert.ok(before['/glint-data/progress.db'], JSON.stringify(Object.keys(before)));
      // The database and its log both garbled (the log alone would still hold the record).
      await overwriteStoredFile(tool, '/glint-data/progress.db', garbage);
      await overwriteStoredFile(tool, '/glint-data/progress.db-wal', 'nor a log');

      game = await openGame(browser, site.url('?scene=Sandbox'));
      assert.ok(game.lines.some((l) => /progress\.db is damaged .* moved to/.test(l)), game.lines.join('\n'));
      assert.equal(await game.evaluate(() => Module.glintMessage), undefined);
      await writtenBack(game);
      await game.close();
      const files = await storedFiles(tool);
      const aside = Object.keys(files).filter((k) => /^\/glint-data\/progress\.db\.damaged-[-0-9]+$/.test(k));
      assert.equal(aside.length, 1, JSON.stringify(Object.keys(files)));
      assert.equal(String.fromCharCode(...files[aside[0]]), garbage.slice(0, 64));
      assert.equal(String.fromCharCode(...files['/glint-data/progress.db'].slice(0, 15)), 'SQLite format 3');
    });
  });

  // One copy saves: a second tab plays without saving and says so; asked to, it takes over,
  // and the first then saves nothing more (a stale tab wrote its old record over newer
  // progress before).
  test('two tabs: one saves, the other says it does not, and takes over when asked', T, async () => {
    await withFreshBrowser(async (browser) => {
      const first = await openGame(browser, site.url(''));  // the main menu
      await writtenBack(first);
      assert.equal(await first.evaluate(() => Module.glintWriteBack.access), 'kept');
      assert.equal(await first.evaluate(() => Module.glintNotice), undefined);

      const second = await openGame(browser, site.url('?scene=Level%201&seed=7&autoplay=1&ads=none'));
      assert.equal(await second.evaluate(() => Module.glintWriteBack.access), 'elsewhere');
      assert.match(await second.$eval('#notice', (e) => e.textContent), /another tab.*not saved/);
      await Promise.all([second.waitForNavigation(), second.click('#take-over')]);
      await second.waitForFunction(() => window.Module && Module.glintFirstFrameMs,
                                   { polling: 100, timeout: 120000 });
      assert.equal(await second.evaluate(() => Module.glintWriteBack.access), 'kept');
      await first.waitForFunction(() => Module.glintWriteBack.access === 'lost', { polling: 100 });
      assert.match(await first.$eval('#notice', (e) => e.textContent), /no longer saved/);

      // The second completes Level 1 and is closed; then the first's player taps the sound
      // switch. A new tab reads the second's progress.
      await levelCompleted(second);
      await writtenBack(second);
      const saved = (await dumpState(second)).store;
      await second.close();
      const startedBefore = await first.evaluate(() => Module.glintWriteBack.started);
      assert.ok(await first.evaluate(() => glintClick('MuteBTN')), 'no sound switch on the menu');
      await first.waitForFunction((m) => glintDumpState().store.Mute !== m, { polling: 50 }, saved.Mute);
      await pause(500);
      assert.equal(await first.evaluate(() => Module.glintWriteBack.started), startedBefore);
      await first.close();
      const third = await openGame(browser, site.url('?scene=Sandbox'));
      assert.equal(await third.evaluate(() => Module.glintWriteBack.access), 'kept');
      assert.deepEqual((await dumpState(third)).store, saved);
      assert.equal(saved.CurrentLevel, 2);
    });
  });

  // The saved progress and the kept pictures are read while the game's code loads, before
  // main() asks for them; a page that shows its help or refuses its address holds nothing.
  // With Web Locks and without them (the tabs then agree over a broadcast channel).
  test('the folders load before the game asks; pages that do not play let the record go', T, async () => {
    for (const prepare of [null, noLocks]) {
      await withFreshBrowser(async (browser) => {
        const help = await openGame(browser, site.url('?help'), prepare);
        const refused = await openGame(browser, site.url('?seed=-5'), prepare);
        for (const page of [help, refused]) {
          assert.ok(await page.evaluate(() => Module.glintMessage), page.lines.join('\n'));
        }
        await pause(500);  // past the channel's wait for an answer
        const game = await openGame(browser, site.url('?scene=Sandbox'), prepare);
        assert.deepEqual(await game.evaluate(() => [Module.glintWriteBack.access, Module.glintWriteBack.early,
                                                    Module.glintKept.kept, Module.glintKept.early]),
                         ['kept', true, true, true], prepare ? 'without Web Locks' : 'with Web Locks');
      });
    }
  });

  // A page that a phone opens from http://ADDRESS gets no Web Locks (browsers keep them for
  // secure pages): the tabs agree over a broadcast channel instead.
  test('two tabs without Web Locks: one saves, the other does not, until it takes over', T, async () => {
    const access = (page) => page.evaluate(() => Module.glintWriteBack.access);
    await withFreshBrowser(async (browser) => {
      const first = await openGame(browser, site.url('?scene=Sandbox'), noLocks);
      assert.equal(await access(first), 'kept');
      const second = await openGame(browser, site.url('?scene=Sandbox'), noLocks);
      assert.equal(await access(second), 'elsewhere');
      await Promise.all([second.waitForNavigation(), second.click('#take-over')]);
      await second.waitForFunction(() => window.Module && Module.glintFirstFrameMs,
                                   { polling: 100, timeout: 120000 });
      assert.equal(await access(second), 'kept');
      assert.equal(await access(first), 'lost');
      // The holder closed, the next tab holds the folder.
      await second.close();
      const third = await openGame(browser, site.url('?scene=Sandbox'), noLocks);
      assert.equal(await access(third), 'kept');
    });
  });

  // What link trackers and social apps add to a shared address, and names in capitals.
  test('a shared link with tracking parameters starts the game, with one warning', T, async () => {
    await withFreshBrowser(async (browser) => {
      const page = await openGame(browser, site.url(
        '?fbclid=IwAR2xY_z-Q&utm_source=chat&utm_medium=social&SCENE=Sandbox&Seed=7'));
      assert.equal(await page.evaluate(() => Module.glintMessage), undefined, page.lines.join('\n'));
      assert.equal((await dumpState(page)).scene, 'Sandbox');
      const warnings = page.lines.filter((l) => /fbclid|utm_/.test(l));
      assert.equal(warnings.length, 1, warnings.join('\n'));
      assert.match(warnings[0], /fbclid, utm_source, utm_medium/);
    });
  });

  // What the page says instead of starting, or when a run ends; the first line is the one
  // that matters.
  test('the page says why it stopped or did not start', T, async () => {
    const cases = [
      { query: '?utm_source=chat&seed=-5', says: /^glint: --seed: .*-5/ },    // a bad value still counts
      { query: '?scene=No%20Such%20Scene', says: /^glint: .*No Such Scene/ },  // no unrelated line first
      { query: '?store-trace=x', says: /^glint: store-trace is an option of the desktop game/ },
      { query: '?help', says: /^Glint: .*\n.*address.*\n  scene=/, not: /headless|dump-state|store-trace|--/ },
      { query: '?scene=Sandbox&seconds=2', finished: true, says: /run of 2 s .*ended.*reload/ },
      // A long address reaches the page (the server does not refuse it), which ignores what it
      // does not know.
      { query: `?scene=Sandbox&${'x'.repeat(100000)}=1`, started: true },
    ];
    await withFreshBrowser(async (browser) => {
      for (const c of cases) {
        const page = await openGame(browser, site.url(c.query));
        const label = c.query.slice(0, 60);
        if (c.finished) await page.waitForFunction(() => Module.glintFinished, { polling: 100, timeout: 60000 });
        const status = await page.$eval('#status', (e) => e.textContent);
        if (c.started) {
          assert.equal(await page.evaluate(() => Module.glintMessage), undefined, label);
          assert.equal((await dumpState(page)).scene, 'Sandbox', label);
        } else {
          assert.match(status, c.says, `${label}: ${status}`);
          if (c.not) assert.doesNotMatch(status, c.not, label);
        }
        await page.close();
      }
    });
  });
});

describe('the installed app', () => {
  // A copy of the site, so that a test can change its build and stop its server.
  async function siteCopy() {
    const dir = await mkdtemp(join(tmpdir(), 'glint-site-'));
    await cp(defaultRoot, dir, { recursive: true });
    return { dir, remove: () => rm(dir, { recursive: true, force: true }) };
  }

  test('a second visit plays from the service worker with the server stopped; a new build replaces the cache whole', T, async () => {
    const copy = await siteCopy();
    const own = await startSite({ root: copy.dir });
    try {
      await withFreshBrowser(async (browser) => {
        let page = await openGame(browser, own.url('?scene=Sandbox'));
        const cached = await page.evaluate(async () => {
          await navigator.serviceWorker.ready;
          const names = await caches.keys();
          const files = await (await caches.open(names[0])).keys();
          return { names, files: files.map((r) => new URL(r.url).pathname) };
        });
        assert.equal(cached.names.length, 1, JSON.stringify(cached));
        for (const kind of [/^\/$/, /\.wasm$/, /\.data$/, /\.js$/, /manifest/, /\.png$/]) {
          assert.ok(cached.files.some((f) => kind.test(f)), `${kind} not cached: ${cached.files}`);
        }
        // The manifest makes it an app: a standalone display in any orientation, with icons
        // that are real pictures (not one flat colour).
        const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
        assert.equal(manifest.display, 'standalone');
        assert.equal(manifest.orientation, 'any');
        const sizes = manifest.icons.map((i) => i.sizes);
        assert.ok(sizes.includes('192x192') && sizes.includes('512x512'), JSON.stringify(sizes));
        const icon = manifest.icons.find((i) => i.sizes === '512x512');
        const iconColours = await page.evaluate(async (src) => {
          const image = await createImageBitmap(await (await fetch(src)).blob());
          const canvas = new OffscreenCanvas(image.width, image.height);
          const context = canvas.getContext('2d');
          context.drawImage(image, 0, 0);
          const pixels = context.getImageData(0, 0, image.width, image.height).data;
          const colours = new Set();
          for (let i = 0; i < pixels.length; i += 4) colours.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
          return { width: image.width, colours: colours.size };
        }, icon.src);
        assert.equal(iconColours.width, 512);
        assert.ok(iconColours.colours > 100, JSON.stringify(iconColours));
        await page.close();

        // No server: the game starts from what the worker keeps, whatever the options. The
        // page asks the browser's own cache for its code first; with that cleared too, the
        // code comes from the worker's copy.
        await own.stop();
        page = await browser.newPage();
        await (await page.createCDPSession()).send('Network.clearBrowserCache');
        await page.close();
        page = await openGame(browser, own.url('?scene=Level%201&seed=7'));
        assert.equal(await page.evaluate(() => Module.glintMessage), undefined, page.lines.join('\n'));
        assert.equal((await dumpState(page)).scene, 'Level 1');
        // The page asked for the data itself, ahead of the game's script, which then asked for
        // it no more.
        const dataAskers = await page.evaluate(() => performance.getEntriesByType('resource')
          .filter((e) => /\.data$/.test(new URL(e.name).pathname)).map((e) => e.initiatorType));
        assert.ok(dataAskers.includes('fetch') && !dataAskers.includes('xmlhttprequest'), JSON.stringify(dataAskers));
        await page.close();

        // A new build (here: the same files under a new build name): once no page of the old
        // one is open, the next visit runs the new build, whose cache is the only one left.
        const worker = join(copy.dir, 'sw.js');
        const text = await readFile(worker, 'utf8');
        await writeFile(worker, text.replace(/const VERSION = "([0-9a-f]+)"/, 'const VERSION = "$1-next"'));
        for (const suffix of ['.br', '.gz']) await unlink(worker + suffix).catch(() => {});
        await own.start();
        page = await openGame(browser, own.url('?scene=Sandbox'));
        // The new build waits, installed, while this page of the old one is open.
        const waiting = await page.evaluate(async () => {
          const registration = await navigator.serviceWorker.getRegistration();
          await registration.update();
          for (let i = 0; i < 600 && !registration.waiting; ++i) await new Promise((r) => setTimeout(r, 100));
          return { waiting: !!registration.waiting, caches: await caches.keys() };
        });
        assert.ok(waiting.waiting, 'the new build did not install');
        assert.equal(waiting.caches.length, 2, JSON.stringify(waiting.caches));
        await page.close();
        await own.stop();
        page = await openGame(browser, own.url('?scene=Sandbox'));
        const names = await page.waitForFunction(async () => {
          const keys = await caches.keys();
          return keys.length === 1 && keys[0].endsWith('-next') && keys;
        }, { polling: 100, timeout: 30000 }).then((h) => h.jsonValue());
        assert.equal(names.length, 1);
        assert.equal(await page.evaluate(() => Module.glintMessage), undefined, page.lines.join('\n'));
      });
    } finally {
      await own.stop();
      await copy.remove();
    }
  });

  test('a second visit reads the pictures the first one drew; another build draws its own', T, async () => {
    const copy = await siteCopy();
    const own = await startSite({ root: copy.dir });
    // This build's files as the server has them now, whatever a service worker keeps.
    const bypass = (page) => page.setBypassServiceWorker(true);
    try {
      await withFreshBrowser(async (browser) => {
        const visit = async () => {
          const page = await openGame(browser, own.url('?scene=Level%201&seed=7'), bypass);
          assert.equal(await page.evaluate(() => Module.glintMessage), undefined, page.lines.join('\n'));
          // The cells drawn are in IndexedDB once no write is waiting or under way.
          await page.waitForFunction(() => {
            const kept = Module.glintKept;
            return kept && kept.timer === null && !kept.inFlight;
          }, { polling: 100, timeout: 30000 });
          const result = await page.evaluate(() => ({
            counts: glintKeptPictures(), build: Module.glintKept.build, removed: Module.glintKept.removed,
          }));
          result.files = Object.keys(await storedFiles(page, '/glint-kept'));
          await page.close();
          return result;
        };
        const first = await visit();
        assert.equal(first.counts.read, 0, JSON.stringify(first));
        assert.ok(first.counts.drawn > 0, JSON.stringify(first));
        const cells = first.files.filter((f) => f.startsWith(`/glint-kept/${first.build}/picture-`));
        assert.equal(cells.length, first.counts.drawn, JSON.stringify(first));

        const second = await visit();
        assert.equal(second.build, first.build);
        assert.ok(second.counts.read >= first.counts.drawn, JSON.stringify(second));
        assert.ok(second.counts.drawn < first.counts.drawn, JSON.stringify(second));

        // Another build (here: the code under a new name, as a changed program would have):
        // it reads nothing the old one kept, and the old build's pictures are deleted.
        const wasm = (await readdir(copy.dir)).find((f) => /^index\.[0-9a-f]+\.wasm$/.test(f));
        const renamed = wasm.replace('.wasm', '.next.wasm');
        for (const suffix of ['', '.br', '.gz']) {
          await rename(join(copy.dir, wasm + suffix), join(copy.dir, renamed + suffix)).catch(() => {});
        }
        const html = join(copy.dir, 'index.html');
        await writeFile(html, (await readFile(html, 'utf8')).replaceAll(wasm, renamed));
        for (const suffix of ['.br', '.gz']) await unlink(html + suffix).catch(() => {});
        const third = await visit();
        assert.equal(third.build, renamed);
        assert.equal(third.removed, 1, JSON.stringify(third));
        assert.equal(third.counts.read, 0, JSON.stringify(third));
        assert.ok(third.counts.drawn > 0, JSON.stringify(third));
        assert.ok(third.files.length > 0 && third.files.every((f) => !f.startsWith(`/glint-kept/${first.build}`)),
                  JSON.stringify(third.files));
      });
    } finally {
      await own.stop();
      await copy.remove();
    }
  });
});
