// Keeps the site in a cache of this build's own, so that after one visit
// the page loads and computes with no network. The build writes in the
// placeholders' place every file of the site with the SHA-256 of its bytes
// and a version made from all of them.
//
// A build is installed whole or not at all: every file is fetched past the
// HTTP cache and must have the hash the build wrote for it, else the install
// fails, the build in use stays, and the browser tries again at its next
// update check. So a damaged file, an error page or a deploy caught halfway
// is never kept. What the cache gives is checked again each time it is
// served, since a cache's bytes can be damaged after they were put there; a
// damaged copy is dropped and fetched again, so that a reload does get it
// again.
"use strict";

const VERSION = "@SITE_VERSION@";
const FILES = @SITE_FILES@;

// Several copies of the site may share an origin, each with its own scope;
// a worker touches only the caches named after its own scope.
const SCOPE = self.registration.scope;
const CACHE_PREFIX = "pistfit " + SCOPE + " ";
const CACHE = CACHE_PREFIX + VERSION;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, "0")).join("");
}

// The name of one of the site's files that a URL asks for, or null.
function ownName(url) {
  const address = new URL(url);
  address.search = "";
  address.hash = "";
  if (!address.href.startsWith(SCOPE))
    return null;
  const name = address.href.slice(SCOPE.length) || "./";
  return Object.hasOwn(FILES, name) ? name : null;
}

async function isBuilt(name, body) {
  return hex(await crypto.subtle.digest("SHA-256", body)) === FILES[name];
}

// One of the site's files from the network, past the HTTP cache: its
// answer, and whether it is the file this build was made with. The body of
// a sound answer is kept decoded, so only its type goes with it.
async function fetchFromNetwork(name) {
  const response = await fetch(new Request(new URL(name, SCOPE), { cache: "no-store" }));
  if (!response.ok)
    return { built: false, response };
  const body = await response.arrayBuffer();
  const headers = new Headers();
  const type = response.headers.get("Content-Type");
  if (type !== null)
    headers.set("Content-Type", type);
  const { status, statusText } = response;
  return { built: await isBuilt(name, body), response: new Response(body, { status, statusText, headers }) };
}

async function fetchVerified(name) {
  const { built, response } = await fetchFromNetwork(name);
  if (!response.ok)
    throw new Error(`${name}: ${response.status} ${response.statusText}`);
  if (!built)
    throw new Error(`${name}: not the file this build was made with`);
  return { name, response };
}

// Every file is fetched and checked before the cache is opened, so that a
// failed install leaves no cache behind; a failed write removes its own.
async function installBuild() {
  const verified = await Promise.all(Object.keys(FILES).map(fetchVerified));
  await caches.delete(CACHE);
  const cache = await caches.open(CACHE);
  try {
    await Promise.all(verified.map(({ name, response }) => cache.put(new URL(name, SCOPE), response)));
  } catch (error) {
    await caches.delete(CACHE);
    throw error;
  }
}

async function dropOlderBuilds() {
  const names = await caches.keys();
  await Promise.all(names
    .filter((name) => name.startsWith(CACHE_PREFIX) && name !== CACHE)
    .map((name) => caches.delete(name)));
}

// A first install takes over at once; a new build waits until the page
// asks for it (its update notice), so that a page never runs mixed files.
self.addEventListener("install", (event) => {
  event.waitUntil(installBuild());
});

self.addEventListener("activate", (event) => {
  event.waitUntil(dropOlderBuilds().then(() => self.clients.claim()));
});

self.addEventListener("message", (event) => {
  if (event.data === "activate")
    self.skipWaiting();
});

// A cached file with its build's bytes, as it is; one damaged is dropped.
// One dropped or missing is fetched past the HTTP cache, which may hold the
// very answer that was damaged, and is cached again only with its build's
// bytes. Whatever the network answers goes to the page, whose own checks
// judge it.
async function fromCache(name) {
  const cache = await caches.open(CACHE);
  const address = new URL(name, SCOPE);
  const cached = await cache.match(address);
  if (cached !== undefined) {
    if (await isBuilt(name, await cached.clone().arrayBuffer()))
      return cached;
    await cache.delete(address);
  }
  const { built, response } = await fetchFromNetwork(name);
  if (built)
    await cache.put(address, response.clone());
  return response;
}

// The site's own files from the cache, whatever the query (a page's
// arguments are in it); anything else from the network.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET")
    return;
  const name = ownName(event.request.url);
  if (name === null)
    return;
  event.respondWith(fromCache(name));
});
