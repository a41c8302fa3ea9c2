// A static file server for the built page (build/web/site), on this machine only unless
// asked: `node tests/web/serve.mjs [--root DIR] [--host ADDRESS] [--port N]`. Also imported
// by the browser tests, which start it on a free port.
//
// It sends the precompressed copy that the build put beside a file (NAME.br, else NAME.gz)
// when the browser takes that encoding. Files with a content hash in their name
// (index.0123abcd4567ef89.wasm) never change: a browser may keep them for a year without
// asking again. Every other file (index.html, sw.js, the manifest) carries a validator
// (ETag) and is checked on each visit, answered with 304 Not Modified when unchanged.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};
const HASHED = /\.[0-9a-f]{16}\.[a-z]+$/;
const FOREVER = 'public, max-age=31536000, immutable';
// Addresses carry the game's options; a long one is the page's to refuse, not the server's.
const MAX_HEADER_BYTES = 1 << 20;

// The site: $GLINT_WEB_SITE (another build's, say), else this tree's build.
export const defaultRoot = process.env.GLINT_WEB_SITE ||
  resolve(fileURLToPath(new URL('.', import.meta.url)), '../../build/web/site');

// The encodings a request's Accept-Encoding takes (q=0 refuses one).
function accepted(header = '') {
  const out = new Set();
  for (const part of header.split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) out.add(name);
  }
  return out;
}

async function fileOrNull(path) {
  try {
    const s = await stat(path);
    return s.isFile() ? s : null;
  } catch {
    return null;
  }
}

// Starts serving `root`; resolves to the listening server (port 0 picks a free port). The
// server counts what it answered in server.requests (for tests).
export function serve({ root = defaultRoot, host = '127.0.0.1', port = 0 } = {}) {
  const base = resolve(root);
  const server = createServer({ maxHeaderSize: MAX_HEADER_BYTES }, async (request, response) => {
    server.requests++;
    try {
      if (request.method !== 'GET' && request.method !== 'HEAD') {
        response.writeHead(405, { Allow: 'GET, HEAD' });
        return response.end();
      }
      const url = new URL(request.url, 'http://page');
      let path = decodeURIComponent(url.pathname);
      if (path.endsWith('/')) path += 'index.html';
      const file = normalize(join(base, path));
      if (file !== base && !file.startsWith(base + sep)) throw new Error('outside the site');
      const plain = await fileOrNull(file);
      if (!plain) throw new Error('not a file');
      const takes = accepted(request.headers['accept-encoding']);
      let sent = { path: file, stat: plain, encoding: null };
      for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
        if (!takes.has(encoding)) continue;
        const s = await fileOrNull(file + suffix);
        if (s) { sent = { path: file + suffix, stat: s, encoding }; break; }
      }
      const tag = `"${sent.stat.size.toString(36)}-${Math.floor(sent.stat.mtimeMs).toString(36)}` +
                  `${sent.encoding ? '-' + sent.encoding : ''}"`;
      const headers = {
        'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
        'Cache-Control': HASHED.test(file) ? FOREVER : 'no-cache',
        ETag: tag,
        Vary: 'Accept-Encoding',
      };
      if (sent.encoding) headers['Content-Encoding'] = sent.encoding;
      const matches = (request.headers['if-none-match'] || '').split(',').map((t) => t.trim());
      if (matches.includes(tag) || matches.includes('W/' + tag) || matches.includes('*')) {
        response.writeHead(304, headers);
        return response.end();
      }
      headers['Content-Length'] = sent.stat.size;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : await readFile(sent.path));
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain', 'Cache-Control': 'no-cache' });
      response.end('not found\n');
    }
  });
  server.requests = 0;
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => done(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const arg = (name, fallback) => {
    const i = process.argv.indexOf(name);
    return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
  };
  const host = arg('--host', '127.0.0.1');
  const server = await serve({ root: arg('--root', defaultRoot), host, port: Number(arg('--port', 8080)) });
  const { port } = server.address();
  console.log(`Glint is served at http://${host === '0.0.0.0' ? '127.0.0.1' : host}:${port}/ (Ctrl-C stops)`);
  console.log(`  options go in the address, e.g. http://127.0.0.1:${port}/?scene=Sandbox&seed=7`);
  if (host !== '127.0.0.1' && host !== 'localhost') {
    console.log('  from another machine the page plays but keeps no offline copy: browsers run a ' +
                'service worker only on this machine\'s own address or over https');
  }
}
