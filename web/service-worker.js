// Keeps the game playable with no network: the page, its script, wasm and data are cached at the
// first visit and served from the cache from then on. The build writes the version (a hash of the
// files) and the list into this file, so a new build is a new worker: it fills a cache of its own
// in the background while the old one still plays, takes over at once, and the next start plays the
// new build; the caches of older builds are removed.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'quiltora-' + VERSION;
const PREFIX = 'quiltora-';

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // 'no-cache' asks the server whether a file the browser already holds is still the one it
    // serves: the first visit's files are not downloaded twice, and no older file slips in.
    await Promise.all(FILES.map(async (file) => {
      const response = await fetch(file, {cache: 'no-cache'});
      if (!response.ok) throw new Error(file + ': ' + response.status);
      await cache.put(file, response);
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The folder itself is the page.
function cachedName(request) {
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || request.method !== 'GET') return null;
  const scope = new URL(self.registration.scope);
  if (!url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  return FILES.includes(name) ? name : null;
}

self.addEventListener('fetch', (event) => {
  const name = cachedName(event.request);
  if (!name) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(name);
    return hit || fetch(event.request);
  })());
});
