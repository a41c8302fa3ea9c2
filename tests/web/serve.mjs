// A static file server for the built page (build/web/site), on this machine only unless
// asked: `node tests/web/serve.mjs [--root DIR] [--host ADDRESS] [--port N]`. Also imported
// by the browser test, which starts it on a free port.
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
};

export const defaultRoot = resolve(fileURLToPath(new URL('.', import.meta.url)), '../../build/web/site');

// Starts serving `root`; resolves to the listening server (port 0 picks a free port).
export function serve({ root = defaultRoot, host = '127.0.0.1', port = 0 } = {}) {
  const base = resolve(root);
  const server = createServer(async (request, response) => {
    try {
      const url = new URL(request.url, 'http://page');
      let path = decodeURIComponent(url.pathname);
      if (path.endsWith('/')) path += 'index.html';
      const file = normalize(join(base, path));
      if (file !== base && !file.startsWith(base + sep)) throw new Error('outside the site');
      if (!(await stat(file)).isFile()) throw new Error('not a file');
      const body = await readFile(file);
      response.writeHead(200, {
        'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found\n');
    }
  });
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
}
