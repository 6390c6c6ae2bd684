// The page's service worker: a copy of the page's files for a reload without the network. The
// network comes first, so a new build is what the next load shows; the copy answers only when
// the network does not. The build writes the list of files and its version in the first lines.
'use strict';

const version = '@MURALO_WEB_VERSION@';
const files = [@MURALO_WEB_FILES@];
const cacheName = 'muralo-' + version;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(files.map((f) => new Request(f, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

// The copies of older builds go.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('muralo-') && n !== cacheName)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page's own files from the network (checked with the server, never from the browser's
// plain cache), the copy updated with each answer; without the network, the copy. A page
// address of the folder itself is the page.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request, { cache: 'no-cache' }).then((response) => {
    if (response.ok && response.type === 'basic') {
      const copy = response.clone();
      event.waitUntil(caches.open(cacheName).then((cache) => cache.put(request, copy)));
    }
    return response;
  }, () => caches.open(cacheName).then((cache) => cache.match(request, { ignoreSearch: true })
    .then((hit) => hit || (request.mode === 'navigate' ? cache.match('muralo.html') : undefined))
    .then((hit) => hit || Response.error()))));
});
