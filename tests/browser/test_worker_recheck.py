#!/usr/bin/python3
"""The worker checks what its cache gives each time it serves it: a copy
damaged in the cache after the install is dropped and fetched again, kept
again only with the build's bytes, and the page computes with it; when the
network gives a damaged file too, the page says so, keeps nothing of it, and
the reload it asks for does fetch it again.

Usage: PISTFIT_SITE=... PISTFIT_CASES=... /usr/bin/python3 tests/browser/test_worker_recheck.py
"""

import hashlib
import os
import re
import shutil
import tempfile

import support

MODULE_NAME = "pistfit.wasm"
LINK_CASE = "BoreFromPistonAndClearance"
LOADER = os.path.join(support.ROOT, "web", "host", "loader.js")

# Puts bytes (in hex) with a type at an address of the origin's one cache,
# in place of what the worker put there, or with null bytes removes what
# is there; "done" once done.
PUT_IN_CACHE = """
const [address, hexBytes, type, done] = arguments;
(async () => {
  const names = await caches.keys();
  if (names.length !== 1) return 'caches: ' + JSON.stringify(names);
  const cache = await caches.open(names[0]);
  const url = new URL(address, location.href);
  if (hexBytes === null) return (await cache.delete(url)) ? 'done' : 'nothing to remove';
  const bytes = Uint8Array.from(hexBytes.match(/../g) || [], (pair) => parseInt(pair, 16));
  await cache.put(url, new Response(bytes, {headers: {'Content-Type': type}}));
  return 'done';
})().then(done, (e) => done(String(e)));"""

# What a fetch of a file in the page fails with: the error's message.
FETCH_ERROR = """
const done = arguments[arguments.length - 1];
fetch(arguments[0]).then((r) => done('fetched: ' + r.status), (e) => done(e.message));"""


def read(path):
    with open(path, "rb") as f:
        return f.read()


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def damaged_module_words():
    """The page's words for a module that is not the build's, as the
    loader states them."""
    source = read(LOADER).decode()
    statement = re.search(r"const DAMAGED_MODULE = (.*?);\n", source, re.S)
    if not statement:
        raise AssertionError(f"{LOADER} states no DAMAGED_MODULE")
    pieces = re.findall(r'"([^"]*)"|(MODULE_NAME)', statement.group(1))
    return "".join(text or MODULE_NAME for text, name in pieces)


def page_script(site):
    """The one script file the page loads at its start (the worker's and
    the later panels' are others)."""
    [name] = [n for n in os.listdir(site) if re.fullmatch(r"chunk-\w+\.js", n)]
    return name


def cut_short(data):
    return data[:len(data) // 2]


def one_byte_changed(data):
    return data[:-1] + bytes([data[-1] ^ 1])


ERROR_PAGE = b"<!DOCTYPE html><title>Service unavailable</title><h1>Try again later</h1>\n"

# What is damaged in the cache: what, the cached address ("./" is the
# scope's root, kept apart from index.html; None the page's script), the
# damaged bytes made from the good ones (None: the copy removed), their
# type, and the page opened after, which asks for it.
DAMAGES = [
    ("the module cut short", MODULE_NAME, cut_short, "application/wasm", "index.html"),
    ("an HTML error page for the module", MODULE_NAME, lambda data: ERROR_PAGE,
     "application/wasm", "index.html"),
    ("the style with one byte changed", "style.css", one_byte_changed, "text/css", "index.html"),
    ("the page's script emptied", None, lambda data: b"", "text/javascript", "index.html"),
    ("the page cut short", "index.html", cut_short, "text/html", "index.html"),
    ("the scope's root as an error page", "./", lambda data: ERROR_PAGE, "text/html", ""),
    ("the module gone from the cache", MODULE_NAME, lambda data: None, None, "index.html"),
]


class WorkerRecheckTest(support.PageTest):
    """Each case from a first visit to a fresh origin, whose site is a copy
    the test may damage on the server too."""

    fresh_origin = True

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.scratch = tempfile.mkdtemp(prefix="pistfit-recheck-")
        cls.site = os.path.join(cls.scratch, "site")
        shutil.copytree(support.site_dir(), cls.site)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)
        super().tearDownClass()

    def good(self, name):
        return read(os.path.join(self.site, "index.html" if name == "./" else name))

    def built_cache(self):
        """The worker's cache as the install leaves it: every file of the
        site with the build's bytes."""
        return self.driver.execute_async_script(support.CACHED)

    def visited(self, what):
        """A first visit; the worker in control, its cache whole."""
        self.open()
        self.assertEqual(self.controlled(), True, f"{what}: the worker controls the page")
        built = self.built_cache()
        self.assertEqual(len(built), 1, f"{what}: one cache after the install: {built}")
        # The first visit's own fetches, before the worker was in control,
        # may be in the browser's HTTP cache; without them, the page has
        # only what the worker gives it.
        self.driver.execute_cdp_cmd("Network.clearBrowserCache", {})
        return built

    def damage_cached(self, what, name, data, content_type):
        """Data in the cache for name, or with None nothing."""
        removed = data is None
        self.assertEqual(self.driver.execute_async_script(PUT_IN_CACHE, name, None if removed else data.hex(),
                                                          content_type),
                         "done", f"{what}: the damage done to the cache")
        [cache] = self.built_cache().values()
        self.assertEqual(cache.get("/" + name.removeprefix("./")), None if removed else sha256(data),
                         f"{what}: the damaged bytes are in the cache")

    def damage_served(self, name, data):
        """The server gives data for name until the test ends."""
        path = os.path.join(self.site, name)
        good = read(path)
        self.addCleanup(self.serve_again, name, good)
        with open(path, "wb") as f:
            f.write(data)

    def serve_again(self, name, data):
        with open(os.path.join(self.site, name), "wb") as f:
            f.write(data)

    def assertComputes(self, what, page="index.html"):
        case = self.cases[LINK_CASE]
        self.open(support.query(case["args"]), page=page)
        self.assertRun(what, support.page_result(self.driver), case)
        self.assertNoScriptFaults(what)

    def test_a_copy_damaged_in_the_cache_is_fetched_again(self):
        for number, (what, name, damaged, content_type, page) in enumerate(DAMAGES):
            name = name or page_script(self.site)
            with self.subTest(what):
                if number > 0:
                    self.fresh()
                built = self.visited(what)
                self.damage_cached(what, name, damaged(self.good(name)), content_type)
                self.assertComputes(f"{what}, then the page opened again", page)
                self.assertEqual(self.built_cache(), built, f"{what}: the cache after, every file the build's")

    def test_a_module_damaged_on_the_network_too_is_not_kept(self):
        what = "the module damaged in the cache and on the network"
        self.visited(what)
        good = self.good(MODULE_NAME)
        self.damage_cached(what, MODULE_NAME, one_byte_changed(good), "application/wasm")
        self.damage_served(MODULE_NAME, cut_short(good))
        self.open(support.query(self.cases[LINK_CASE]["args"]))
        shown = support.page_result(self.driver)
        self.assertEqual((shown["stdout"], shown["stderr"], shown["status"]), ("", "", "-1"),
                         f"{what}: no report, the page's status for a program not run")
        self.assertTrue(shown["answer"].endswith(damaged_module_words()),
                        f"{what}: the answer {shown['answer']!r}")
        [cache] = self.built_cache().values()
        self.assertNotIn("/" + MODULE_NAME, cache, f"{what}: the cache keeps no module: {cache}")

        # Mended: the reload the page asks for computes, and the module is
        # kept again.
        self.serve_again(MODULE_NAME, good)
        self.assertComputes(f"{what}, then mended")
        [cache] = self.built_cache().values()
        self.assertEqual(cache.get("/" + MODULE_NAME), sha256(good), f"{what}, then mended: the module kept")

    def test_a_copy_damaged_in_the_cache_offline_is_dropped(self):
        what = "the module damaged in the cache, the server gone"
        built = self.visited(what)
        good = self.good(MODULE_NAME)
        self.damage_cached(what, MODULE_NAME, cut_short(good), "application/wasm")
        self.server.stop()
        self.open(support.query(self.cases[LINK_CASE]["args"]))
        shown = support.page_result(self.driver)
        self.assertEqual((shown["stdout"], shown["stderr"], shown["status"]), ("", "", "-1"),
                         f"{what}: no report, the page's status for a program not run")
        said = self.driver.execute_async_script(FETCH_ERROR, MODULE_NAME)
        self.assertTrue(shown["answer"].endswith(": " + said),
                        f"{what}: the answer {shown['answer']!r} ends with {said!r}, as for a module that did not come")
        [kept] = built.values()
        [cache] = self.built_cache().values()
        self.assertEqual(cache, {address: digest for address, digest in kept.items()
                                 if address != "/" + MODULE_NAME},
                         f"{what}: the cache keeps all but the module")


if __name__ == "__main__":
    support.main()
