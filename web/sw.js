// The page's service worker: every file of the page is kept in Cache Storage when it installs,
// so the game plays offline after a first visit. tools/web.sh writes the build's version and
// file list below; a new build is a new worker, which installs beside the old one, takes over
// at once and deletes the old files (the page in hand keeps its own until it is reloaded).
'use strict';
const VERSION = '@BUILD_VERSION@';
const FILES = @BUILD_FILES@;
const CACHE = 'la-page-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('la-page-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page's own files from the cache (the address's query, such as ?scene=..., is the page's
// business, not the file's); anything else, and a file not kept, from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
