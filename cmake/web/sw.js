// The game's service worker: keeps every file of one build in a cache named after the build,
// so that the game starts with no network, and a visit with network starts without a
// download. cmake/web/site.mjs fills in the build's name and its files.
//
// A new build (a changed sw.js, which the browser looks for on each visit) caches all of its
// files before it takes over; it takes over only once no page of the old build is open, and
// then deletes the old build's cache. So a page only ever gets the files of its own build.
const VERSION = /*GLINT_VERSION*/;
const CACHED = /*GLINT_CACHED*/;
const CACHE = 'glint-' + VERSION;
const PREFIX = 'glint-';

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(CACHED.map((name) =>
    // The page itself is checked with the server; hashed names may come from the HTTP cache.
    new Request(name, { cache: name === './' ? 'no-cache' : 'default' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith(PREFIX) && name !== CACHE)
    .map((name) => caches.delete(name)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const path = url.pathname.slice(scope.pathname.length);
  // The game's page, whatever its options (the query string): this build's page.
  const name = request.mode === 'navigate' ? (path === '' || path === 'index.html' ? './' : null)
                                          : (CACHED.includes(path) ? path : null);
  if (name === null) return;  // not a file of the game: the network as usual
  // The page asks for the WebAssembly from the browser's cache first (it keeps the compiled
  // code there), and from this worker only when that fails.
  if (request.headers.get('X-Glint-Direct')) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(name))
    .then((hit) => hit || fetch(request)));
});
