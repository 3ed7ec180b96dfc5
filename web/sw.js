// The offline copy: every file of the build is kept in the browser's cache when the page is
// first opened, so the game starts from the home screen without a network. Online, each
// file is fetched afresh (the browser's HTTP cache makes that cheap), so a new build is
// played as soon as it is served; offline, the kept copy answers.
'use strict';

const CACHE = 'peekshot-v1';
const FILES = [
  './', 'index.html', 'peekshot-page.js', 'peekshot.js', 'peekshot.wasm', 'peekshot.data',
  'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, { ignoreSearch: true })));
});
