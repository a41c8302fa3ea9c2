// The browser build in a real browser: headless chromium with software WebGL2 opens the built
// page (build/web/site, made by `cmake --build --preset web`).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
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
});
