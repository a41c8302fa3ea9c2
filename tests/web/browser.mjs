// Helpers of the browser tests: Debian's chromium driven by puppeteer-core, rendering WebGL2
// in software, and the built page served on this machine.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, delimiter } from 'node:path';
import { existsSync } from 'node:fs';
import puppeteer from 'puppeteer-core';
import { serve } from './serve.mjs';

// The browser: $GLINT_CHROMIUM, else chromium (or chromium-browser) on the PATH.
export function findChromium() {
  if (process.env.GLINT_CHROMIUM) return process.env.GLINT_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const path = join(dir, name);
      if (existsSync(path)) return path;
    }
  }
  throw new Error('no chromium on the PATH (tools/web-deps.sh installs it); or set GLINT_CHROMIUM');
}

const FLAGS = [
  // WebGL2 in software (no GPU here), on the browser's own SwiftShader.
  '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
  // The machine has no network but this one: nothing of the browser's own calls home.
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--no-default-browser-check', '--disable-quic',
  // Frames and timers keep their pace in a page that no one looks at.
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  '--disable-backgrounding-occluded-windows',
  '--autoplay-policy=no-user-gesture-required',
];

// Serves the built site on a free port. stop() ends every connection too, as a server that
// has gone away would; start() serves again on the same port.
export async function startSite(options = {}) {
  let server = await serve(options);
  const { port } = server.address();
  const stop = () => new Promise((done) => {
    server.close(done);
    server.closeAllConnections();
  });
  return {
    url: (query = '') => `http://127.0.0.1:${port}/${query}`,
    requests: () => server.requests,
    stop,
    start: async () => { server = await serve({ ...options, port }); },
    close: stop,
  };
}

// A temporary browser profile, kept across launches so IndexedDB outlives a browser.
export async function makeProfile() {
  const dir = await mkdtemp(join(tmpdir(), 'glint-browser-'));
  return { dir, remove: () => rm(dir, { recursive: true, force: true }) };
}

export async function launch(profile) {
  const args = [...FLAGS];
  // Chromium refuses to start as root with its sandbox on; users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    userDataDir: profile.dir,
    args,
    defaultViewport: { width: 960, height: 540 },
    protocolTimeout: 180000,
  });
}

// Opens the page and waits until the game has drawn its first frame or said why it cannot.
// Returns the page with its console lines collected in page.lines.
// `prepare(page)`, when given, runs before the page loads.
export async function openGame(browser, url, prepare = null) {
  const page = await browser.newPage();
  if (prepare) await prepare(page);
  page.lines = [];
  page.on('console', (m) => page.lines.push(m.text()));
  page.on('pageerror', (e) => page.lines.push('page error: ' + e.message));
  await page.goto(url);
  await page.waitForFunction(
    () => window.Module && (Module.glintFirstFrameMs || Module.glintMessage !== undefined),
    { timeout: 120000, polling: 100 });
  return page;
}

export const dumpState = (page) => page.evaluate(() => window.glintDumpState());

// Waits (on the page's own clock) until the store's changes are all in IndexedDB.
export const writtenBack = (page) => page.waitForFunction(() => {
  const wb = Module.glintWriteBack;
  return wb && wb.oldestChange === null && !wb.inFlight && wb.timer === null;
}, { timeout: 60000, polling: 50 });

// Distinct colours of the canvas in a screenshot of the page, decoded by the browser itself.
export async function canvasColours(page) {
  const box = await (await page.$('#canvas')).boundingBox();
  const png = await page.screenshot({ clip: box, encoding: 'base64' });
  return page.evaluate(async (data) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const colours = new Set();
    for (let i = 0; i < pixels.length; i += 4) {
      colours.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    }
    return colours.size;
  }, png);
}

// Reads and writes the files the page keeps in IndexedDB (the persistent folder's database,
// as the virtual file system stores them), from a page of the same site.
export async function storedFiles(page, folder = '/glint-data') {
  return page.evaluate((name) => new Promise((done, fail) => {
    const open = indexedDB.open(name);
    open.onerror = () => fail(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); done({}); return; }
      const files = {};
      const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) { db.close(); done(files); return; }
        if (c.value.contents) files[c.key] = Array.from(c.value.contents.slice(0, 64));
        c.continue();
      };
      cursor.onerror = () => fail(cursor.error);
    };
  }), folder);
}

export async function overwriteStoredFile(page, path, text, folder = '/glint-data') {
  return page.evaluate((name, key, body) => new Promise((done, fail) => {
    const open = indexedDB.open(name);
    open.onerror = () => fail(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction('FILE_DATA', 'readwrite');
      const files = tx.objectStore('FILE_DATA');
      const get = files.get(key);
      get.onsuccess = () => {
        const entry = get.result;
        entry.contents = new TextEncoder().encode(body);
        entry.timestamp = new Date();
        files.put(entry, key);
      };
      tx.oncomplete = () => { db.close(); done(); };
      tx.onerror = () => fail(tx.error);
    };
  }), folder, path, text);
}
