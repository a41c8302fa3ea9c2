// Makes the served site from the linked page: node cmake/web/site.mjs PAGE-DIR ICON-DIR SITE-DIR
//  - the page's script, WebAssembly and data, and the icons, get names with a hash of their
//    content (index.0123abcd4567ef89.wasm), so a browser may keep them for a year: a new
//    build has new names;
//  - index.html loads those names; it, the service worker (sw.js) and the web app manifest
//    keep fixed names and are checked with the server on every visit;
//  - sw.js lists every file of this build and caches them under the build's own name, so a
//    visit with no network plays, and a new build replaces the cache whole;
//  - every file that compresses gets a .br (brotli) and a .gz (gzip) beside it, for the
//    server to send as they are.
// SITE-DIR is made anew each time.
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { brotliCompress, gzip as gzipCompress, constants } from 'node:zlib';

const [pageDir, iconDir, siteDir] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: node site.mjs PAGE-DIR ICON-DIR SITE-DIR');
  process.exit(2);
}
const here = new URL('.', import.meta.url).pathname;
const hash = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 16);

rmSync(siteDir, { recursive: true, force: true });
mkdirSync(siteDir, { recursive: true });
const written = new Map();  // served name -> bytes
const put = (name, content) => {
  const bytes = Buffer.from(content);
  writeFileSync(join(siteDir, name), bytes);
  written.set(name, bytes);
};
// A file under its hashed name, after `edit`; returns that name.
const hashed = (dir, name, edit = (bytes) => bytes) => {
  const bytes = edit(readFileSync(join(dir, name)));
  const dot = name.lastIndexOf('.');
  const served = `${name.slice(0, dot)}.${hash(bytes)}${name.slice(dot)}`;
  put(served, bytes);
  return served;
};

const files = {};  // the linked page's own name -> the served name
for (const name of ['index.wasm', 'index.data']) files[name] = hashed(pageDir, name);
// The data packager stamps the script with a random id (read only by a preload cache this build
// does not use), which made every link a new build for every phone; the data's hash (in its
// served name) takes its place, so the same sources give the same site.
const dataHash = files['index.data'].split('.')[1];
const stamped = (bytes) => Buffer.from(bytes.toString('utf8')
  .replace(/"package_uuid":"[^"]*"/, `"package_uuid":"${dataHash}"`));
files['index.js'] = hashed(pageDir, 'index.js', stamped);
const icons = [192, 512].map((size) => ({ size, src: hashed(iconDir, `icon-${size}.png`) }));

const manifest = {
  name: 'Glint',
  short_name: 'Glint',
  description: 'Collect the diamonds before the clock runs out.',
  start_url: './',
  scope: './',
  display: 'standalone',
  orientation: 'any',
  background_color: '#000000',
  theme_color: '#000000',
  icons: icons.flatMap(({ size, src }) => ['any', 'maskable'].map((purpose) => (
    { src, sizes: `${size}x${size}`, type: 'image/png', purpose }))),
};
put('manifest.webmanifest', JSON.stringify(manifest, null, 2) + '\n');

let html = readFileSync(join(pageDir, 'index.html'), 'utf8');
const script = `src="index.js"`;
if (!html.includes(script) || !html.includes('/*GLINT_FILES*/')) {
  console.error(`site.mjs: ${pageDir}/index.html does not load index.js or lacks /*GLINT_FILES*/`);
  process.exit(1);
}
html = html.replace(script, `src="${files['index.js']}"`)
  .replace('/*GLINT_FILES*/', JSON.stringify(files).slice(1, -1))
  .replaceAll('/*GLINT_ICON*/', icons[0].src);
put('index.html', html);

// The service worker: this build's name is the hash of every file it caches.
const cached = ['./', ...Object.values(files), 'manifest.webmanifest', ...icons.map((i) => i.src)];
const version = hash(Buffer.concat(cached.map((n) => written.get(n === './' ? 'index.html' : n))));
const worker = readFileSync(join(here, 'sw.js'), 'utf8')
  .replace('/*GLINT_VERSION*/', JSON.stringify(version))
  .replace('/*GLINT_CACHED*/', JSON.stringify(cached));
put('sw.js', worker);

// Precompressed copies, for what compression makes smaller; the files are compressed side by
// side (node's thread pool).
const brotli = promisify(brotliCompress), gzip = promisify(gzipCompress);
const quality = Number(process.env.GLINT_WEB_BROTLI_QUALITY || constants.BROTLI_MAX_QUALITY);
await Promise.all([...written].filter(([name]) => !name.endsWith('.png')).flatMap(([name, bytes]) => [
  brotli(bytes, { params: {
    [constants.BROTLI_PARAM_QUALITY]: quality,
    [constants.BROTLI_PARAM_LGWIN]: 24,
    [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
  } }).then((br) => br.length < bytes.length && writeFileSync(join(siteDir, name + '.br'), br)),
  gzip(bytes, { level: 9 }).then((gz) => gz.length < bytes.length && writeFileSync(join(siteDir, name + '.gz'), gz)),
]));
console.log(`site: ${siteDir} (build ${version})`);
