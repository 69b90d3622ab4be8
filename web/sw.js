// The offline worker: everything the game needs is kept in the page's cache when it is installed,
// and each answer from the network refreshes it. The network comes first, so an online player
// always gets the build the server has (the script, the program and the data always from one
// build); offline, the cache answers.
'use strict';
const CACHE = 'dockrun';
const SHELL = ['./', 'index.html', 'dockrun.js', 'dockrun.wasm', 'dockrun.data', 'manifest.webmanifest',
  'icon-192.png', 'icon-512.png', 'icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SHELL)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const answer = await fetch(request);
      if (answer.ok) await cache.put(request, answer.clone());
      return answer;
    } catch (offline) {
      const kept = await cache.match(request, { ignoreSearch: true });
      if (kept) return kept;
      throw offline;
    }
  })());
});
