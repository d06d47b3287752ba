// The page's offline copy, one cache per release: installing a release fills its own cache, and
// activating it removes every older one, so a browser never mixes two releases' files. A file whose
// name carries its content's hash never changes and is answered from the copy; the others (the
// page's address, index.html, the manifest) ask the network first, so a new release is picked up on
// the next visit, and the copy answers when there is no network.
// scripts/publish-web.mjs rewrites the lines between the release markers for each published release.
'use strict';
// release:begin
const RELEASE = 'dev';
const FILES = ['./', 'index.html', 'vorland-page.js', 'vorland.js', 'vorland.wasm', 'vorland.data',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];
const HASHED = [];
// release:end
const CACHE = 'vorland-' + RELEASE;
const hashed = new Set(HASHED);

self.addEventListener('install', (event) => {
  // The unhashed files are fetched past the HTTP cache: a stale index.html would name files of the
  // release before.
  const requests = FILES.map((f) => new Request(f, { cache: hashed.has(f) ? 'default' : 'no-cache' }));
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('vorland-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

function fromNetwork(request) {
  return fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((c) => c.put(request, copy));
    }
    return response;
  });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const name = url.pathname.slice(url.pathname.lastIndexOf('/') + 1);
  if (hashed.has(name)) {
    event.respondWith(caches.match(request, { ignoreSearch: true }).then((kept) => kept || fromNetwork(request)));
  } else {
    event.respondWith(fromNetwork(request).catch(() => caches.match(request, { ignoreSearch: true })));
  }
});
