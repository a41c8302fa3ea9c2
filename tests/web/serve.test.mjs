// The site server on a small site of its own: which copy it sends, how long a browser may
// keep it, and what it refuses.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliCompressSync, gzipSync } from 'node:zlib';
import { serve } from './serve.mjs';

let dir, server;
const HASHED = 'index.0123456789abcdef.wasm';
before(async () => {
  dir = await mkdtemp(join(tmpdir(), 'glint-serve-'));
  const page = '<!doctype html><title>Glint</title>'.repeat(20);
  const wasm = Buffer.alloc(4096, 7);
  await writeFile(join(dir, 'index.html'), page);
  await writeFile(join(dir, 'index.html.br'), brotliCompressSync(page));
  await writeFile(join(dir, 'index.html.gz'), gzipSync(page));
  await writeFile(join(dir, HASHED), wasm);
  await writeFile(join(dir, HASHED + '.gz'), gzipSync(wasm));  // no brotli copy of this one
  await writeFile(join(dir, '..', 'glint-serve-outside.txt'), 'outside').catch(() => {});
  server = await serve({ root: dir });
});
after(async () => {
  server.close();
  await rm(dir, { recursive: true, force: true });
  await rm(join(dir, '..', 'glint-serve-outside.txt'), { force: true });
});

// GET (or another method) of a raw path; resolves to status, headers and body length.
const get = (path, headers = {}, method = 'GET') => new Promise((done, fail) => {
  const r = request({ host: '127.0.0.1', port: server.address().port, path, method, headers }, (res) => {
    let length = 0;
    res.on('data', (chunk) => { length += chunk.length; });
    res.on('end', () => done({ status: res.statusCode, headers: res.headers, length }));
  });
  r.on('error', fail);
  r.end();
});

test('sends the precompressed copy the browser takes, else the file itself', async () => {
  const cases = [
    { path: '/', accept: 'gzip, deflate, br', encoding: 'br' },
    { path: '/?scene=Level%201', accept: 'br;q=1.0, gzip;q=0.8', encoding: 'br' },
    { path: '/index.html', accept: 'gzip', encoding: 'gzip' },
    { path: '/', accept: 'br;q=0, gzip', encoding: 'gzip' },
    { path: '/', accept: '', encoding: undefined },
    { path: `/${HASHED}`, accept: 'br, gzip', encoding: 'gzip' },  // the copy there is
    { path: `/${HASHED}`, accept: 'identity', encoding: undefined },
  ];
  for (const c of cases) {
    const r = await get(c.path, { 'accept-encoding': c.accept });
    assert.equal(r.status, 200, c.path);
    assert.equal(r.headers['content-encoding'], c.encoding, `${c.path} with ${c.accept}`);
    assert.equal(r.headers.vary, 'Accept-Encoding');
    assert.equal(Number(r.headers['content-length']), r.length);
  }
});

test('hashed names are kept for a year; the rest is checked with its validator', async () => {
  const wasm = await get(`/${HASHED}`);
  assert.match(wasm.headers['cache-control'], /max-age=31536000.*immutable/);
  assert.equal(wasm.headers['content-type'], 'application/wasm');

  const page = await get('/', { 'accept-encoding': 'br' });
  assert.equal(page.headers['cache-control'], 'no-cache');
  assert.ok(page.headers.etag);
  const again = await get('/', { 'accept-encoding': 'br', 'if-none-match': page.headers.etag });
  assert.equal(again.status, 304);
  assert.equal(again.length, 0);
  // Another encoding is another copy, with a validator of its own.
  const gzip = await get('/', { 'accept-encoding': 'gzip', 'if-none-match': page.headers.etag });
  assert.equal(gzip.status, 200);
  assert.notEqual(gzip.headers.etag, page.headers.etag);
});

test('a long address is served; paths outside the site and other methods are not', async () => {
  assert.equal((await get(`/?${'x'.repeat(100000)}=1`)).status, 200);
  assert.equal((await get('/../glint-serve-outside.txt')).status, 404);
  assert.equal((await get('/%2e%2e/glint-serve-outside.txt')).status, 404);
  assert.equal((await get('/missing.js')).status, 404);
  assert.equal((await get('/', {}, 'POST')).status, 405);
  const head = await get('/', {}, 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(head.length, 0);
});
