#!/usr/bin/python3
"""Updates of the offline page: a new build is installed only when every
file is the one the build made, else the build in use stays and the new one
is tried again; copies of the site on one origin, one inside another's
folder, keep each other's caches; the page offers a waiting version with a
button that loads it, also from a host that lets browsers keep its files,
and says nothing on a first visit.

A test server serves copies of the site that the tests change between
visits, as a deploy would.

Usage: PISTFIT_SITE=... PISTFIT_CASES=... /usr/bin/python3 tests/browser/test_updates.py
"""

import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

import support

SEAL_SITE = os.path.join(support.ROOT, "web", "site", "seal_site.py")
WEB_DIR = os.path.join(support.ROOT, "web", "site")

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
         ".css": "text/css; charset=utf-8", ".wasm": "application/wasm",
         ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json"}

LINK_CASE = "BoreFromPistonAndClearance"
FORM_VALUES = {"piston": ("3", "in"), "clearance": ("0.003", "in")}


class DeployServer:
    """Copies of the site on one origin, each under its own path (/a/, /b/,
    or / alone), each from a folder that `deploy` swaps; `damage` makes one
    address answer with given bytes instead; `asked` counts the requests
    for each path. `scratch` is the server's own folder for the builds it
    serves. With `max_age` every answer may be kept that many seconds in
    the browser's HTTP cache, as many hosts allow."""

    def __init__(self, prefixes, max_age=None):
        server = self
        self.scratch = tempfile.mkdtemp(prefix="pistfit-deploy-")
        self.folders = {prefix: None for prefix in prefixes}
        self.damaged = {}
        self.asked = {}
        self.lock = threading.Lock()

        class Handler(BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                path = urllib.parse.urlsplit(self.path).path
                with server.lock:
                    server.asked[path] = server.asked.get(path, 0) + 1
                    answer = server.damaged.get(path) or server.file(path)
                status, content_type, body = answer
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(body)))
                if max_age is not None:
                    self.send_header("Cache-Control", f"max-age={max_age}")
                self.end_headers()
                self.wfile.write(body)

        self.httpd = support.QuietServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.origin = f"http://127.0.0.1:{self.httpd.server_address[1]}"

    def file(self, path):
        for prefix, folder in self.folders.items():
            if folder is None or not path.startswith(prefix):
                continue
            name = path[len(prefix):] or "index.html"
            full = os.path.join(folder, name)
            if "/" not in name and os.path.isfile(full):
                with open(full, "rb") as f:
                    return 200, TYPES.get(os.path.splitext(name)[1], "application/octet-stream"), f.read()
        return 404, "text/html; charset=utf-8", b"<!DOCTYPE html><title>Not found</title><h1>Not found</h1>"

    def deploy(self, prefix, folder):
        with self.lock:
            self.folders[prefix] = folder

    def damage(self, path, answer):
        with self.lock:
            self.damaged[path] = answer

    def repair(self):
        with self.lock:
            self.damaged.clear()

    def times_asked(self, path):
        with self.lock:
            return self.asked.get(path, 0)

    def stop(self):
        """Stops serving and removes the builds; a test may stop the server
        early, to go offline."""
        if self.httpd is not None:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.httpd = None
        shutil.rmtree(self.scratch, ignore_errors=True)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def new_build(scratch, name, marker):
    """A copy of the built site with one byte of its style changed, sealed
    again as the build seals it: a new version."""
    folder = os.path.join(scratch, name)
    shutil.copytree(support.site_dir(), folder,
                    ignore=shutil.ignore_patterns("*.gz"))
    with open(os.path.join(folder, "style.css"), "a", encoding="utf-8") as f:
        f.write(f"/* {marker} */\n")
    subprocess.run([sys.executable, SEAL_SITE, WEB_DIR, folder], check=True)
    return folder


def built_site_copy(scratch, name):
    folder = os.path.join(scratch, name)
    shutil.copytree(support.site_dir(), folder)
    return folder


# In the page: an update check and, if it found a new worker, how its
# install ended ("installed" when it waits, "redundant" when it failed).
UPDATE_AND_WAIT = """
const done = arguments[arguments.length - 1];
const settled = ['installed', 'activated', 'redundant'];
navigator.serviceWorker.getRegistration().then((registration) => {
  let followed = false;
  const follow = (worker) => {
    if (followed) return;
    followed = true;
    // Already past installing: waiting, or gone.
    if (!worker) { done(registration.waiting ? 'installed' : 'redundant'); return; }
    const check = () => { if (settled.includes(worker.state)) done(worker.state); };
    worker.addEventListener('statechange', check);
    check();
  };
  registration.addEventListener('updatefound', () => follow(registration.installing));
  registration.update().catch(() => {}).then(() => {
    if (registration.installing) follow(registration.installing);
    else setTimeout(() => { if (!followed) done(registration.waiting ? 'installed' : 'nothing new'); }, 500);
  });
}).catch((e) => done('failed: ' + e));"""

CACHE_NAMES = """
const done = arguments[arguments.length - 1];
caches.keys().then((names) => done(names.sort()), (e) => done(String(e)));"""

# What the style sheet the page is given ends with: each build's marker.
STYLE_END = """
const done = arguments[arguments.length - 1];
fetch('style.css').then((r) => r.text()).then((t) => done(t.trimEnd().split('\\n').pop()),
                                              (e) => done(String(e)));"""


def worker_version(folder):
    text = read(os.path.join(folder, "sw.js")).decode()
    start = text.index('const VERSION = "') + len('const VERSION = "')
    return text[start:text.index('"', start)]


class DeployTest(support.PageTest):
    """A fresh server, and so a fresh origin, for each test."""

    fresh_origin = True
    prefixes = ("/",)
    max_age = None

    @classmethod
    def serve(cls):
        return DeployServer(cls.prefixes, cls.max_age)

    def url(self, prefix, query=""):
        return f"{self.origin}{prefix}index.html{'?' + query if query else ''}"

    def visit(self, prefix="/"):
        """The page opened and its worker in control."""
        self.driver.get(self.url(prefix))
        support.wait_ready(self.driver)
        self.assertEqual(self.controlled(), True,
                         f"{prefix}: the worker controls the page")

    def old_build_visited(self):
        """An old build and a new one, the old deployed and visited: the
        start of every update."""
        old = new_build(self.server.scratch, "old", "the old build")
        new = new_build(self.server.scratch, "new", "the new build")
        self.server.deploy("/", old)
        self.visit()
        return old, new

    def cache_names(self):
        return self.driver.execute_async_script(CACHE_NAMES)

    def cache_name(self, prefix, folder):
        return f"pistfit {self.origin}{prefix} {worker_version(folder)}"

    def assertComputes(self, what, prefix="/"):
        """A link and the form both give the program's bytes."""
        case = self.cases[LINK_CASE]
        self.driver.get(self.url(prefix, support.query(case["args"])))
        self.assertRun(f"{what}: a link", support.page_result(self.driver), case)
        self.assertRun(f"{what}: the form", support.compute_form(self.driver, FORM_VALUES), case)

    def notice(self):
        """The update notice as shown: None while hidden, else its text and
        its buttons."""
        return self.driver.execute_script("""
            const box = document.getElementById('update');
            if (!box || box.hidden || box.getClientRects().length === 0) return null;
            return {text: box.textContent, buttons: box.querySelectorAll('button').length};""")

    def wait_for_notice(self, what):
        try:
            WebDriverWait(self.driver, support.WAIT_SECONDS, support.POLL_SECONDS).until(
                lambda d: self.notice() is not None)
        except Exception:
            self.fail(f"{what}: no update notice appeared")
        return self.notice()

    def load_new_version(self, what):
        """Presses the notice's button and waits for the page it loads."""
        self.driver.execute_script("window.beforeTheUpdate = true;")
        self.driver.find_element(By.CSS_SELECTOR, "#update button").click()
        try:
            WebDriverWait(self.driver, support.WAIT_SECONDS, support.POLL_SECONDS).until(
                lambda d: d.execute_script("return window.beforeTheUpdate !== true "
                                           "&& document.readyState === 'complete'"))
        except Exception:
            self.fail(f"{what}: the notice's button did not load the new version")
        support.wait_ready(self.driver)
        self.controlled()


# A module and a style sheet as a hostile or unlucky network delivers them.
def cut_short(data):
    return 200, "application/wasm", data[:len(data) // 2]


def random_bytes(data):
    return 200, "application/wasm", random.Random(19).randbytes(len(data))


ERROR_PAGE = b"<!DOCTYPE html><title>Service unavailable</title><h1>Try again later</h1>\n"


def error_page_ok(data):
    return 200, "text/html; charset=utf-8", ERROR_PAGE


def error_page_503(data):
    return 503, "text/html; charset=utf-8", ERROR_PAGE


class DamagedDeployTest(DeployTest):
    """Each damage a test of its own, from a first visit to a fresh origin."""

    # The longest class of the file: in a browser of its own, beside the rest.
    apart = True

    def test_a_module_cut_short_with_status_200(self):
        self.check_damage("a module cut short with status 200", "pistfit.wasm", lambda new, old: cut_short(new))

    def test_random_bytes_for_the_module(self):
        self.check_damage("random bytes for the module", "pistfit.wasm", lambda new, old: random_bytes(new))

    def test_an_html_error_page_with_status_200(self):
        self.check_damage("an HTML error page with status 200", "pistfit.wasm",
                          lambda new, old: error_page_ok(new))

    def test_an_html_error_page_with_status_503(self):
        self.check_damage("an HTML error page with status 503", "pistfit.wasm",
                          lambda new, old: error_page_503(new))

    def test_a_deploy_caught_halfway(self):
        self.check_damage("a deploy caught halfway: the new worker, the old style",
                          "style.css", lambda new, old: (200, "text/css; charset=utf-8", old))

    def check_damage(self, what, name, answer):
        """The damaged build is not installed and is tried again: WHAT the
        network does, to the address NAME, with the answer made from the new
        build's good file at that address and the old build's."""
        old, new = self.old_build_visited()
        old_cache = self.cache_name("/", old)
        self.assertEqual(self.cache_names(), [old_cache], f"{what}: the first build's cache")

        self.server.deploy("/", new)
        self.server.damage("/" + name, answer(read(os.path.join(new, name)), read(os.path.join(old, name))))
        asked = self.server.times_asked("/" + name)
        self.assertEqual(self.driver.execute_async_script(UPDATE_AND_WAIT), "redundant",
                         f"{what}: the install of the damaged build")
        self.assertGreater(self.server.times_asked("/" + name), asked, f"{what}: {name} was fetched")
        self.assertEqual(self.cache_names(), [old_cache], f"{what}: caches after the failed install")
        self.assertEqual(self.notice(), None, f"{what}: an update notice for a damaged build")
        self.assertComputes(f"{what}: the old build")
        self.assertEqual(self.driver.execute_async_script(STYLE_END), "/* the old build */",
                         f"{what}: the old style in use")

        # Fixed: the next visit installs the new build, fetching the file again.
        self.server.repair()
        asked = self.server.times_asked("/" + name)
        self.driver.get(self.url("/"))
        self.wait_for_notice(f"{what}, then repaired")
        self.assertGreater(self.server.times_asked("/" + name), asked, f"{what}: {name} fetched after the repair")
        self.load_new_version(f"{what}, then repaired")
        self.assertEqual(self.cache_names(), [self.cache_name("/", new)], f"{what}: caches after the update")
        self.assertEqual(self.driver.execute_async_script(STYLE_END), "/* the new build */",
                         f"{what}: the new style in use")
        self.assertComputes(f"{what}: the new build")


class NoticeTest(DeployTest):
    # Mostly waiting on the browser's update checks: in a browser of its
    # own, beside the rest, from the start.
    apart = True

    def test_first_visit_says_nothing(self):
        self.server.deploy("/", built_site_copy(self.server.scratch, "only"))
        self.visit()
        self.assertEqual(self.notice(), None, "an update notice on a first visit")
        # The worker took control without reloading the page (which would
        # lose what the user has typed).
        time.sleep(1)
        support.wait_ready(self.driver)
        self.assertEqual(self.driver.execute_script("return performance.getEntriesByType('navigation')[0].type"),
                         "navigate", "how the first visit's page was last loaded")
        # Another look once the page's own start-up and the worker are done.
        self.driver.get(self.url("/"))
        support.wait_ready(self.driver)
        self.controlled()
        self.assertEqual(self.driver.execute_async_script(UPDATE_AND_WAIT), "nothing new")
        self.assertEqual(self.notice(), None, "an update notice with nothing new")

    def test_waiting_version_is_offered_and_loaded(self):
        _, new = self.old_build_visited()
        self.server.deploy("/", new)
        self.assertEqual(self.driver.execute_async_script(UPDATE_AND_WAIT), "installed",
                         "the install of the new build")
        notice = self.wait_for_notice("a new build waiting")
        self.assertEqual(notice["buttons"], 1, f"the notice's buttons: {notice}")
        # Until the button is pressed the page keeps the build it started with.
        self.driver.get(self.url("/"))
        support.wait_ready(self.driver)
        self.assertEqual(self.driver.execute_async_script(STYLE_END), "/* the old build */",
                         "the old style before the button")
        self.wait_for_notice("a new build waiting, the page opened again")
        self.load_new_version("the notice's button")
        self.assertEqual(self.driver.execute_async_script(STYLE_END), "/* the new build */",
                         "the style after the button")
        self.assertEqual(self.notice(), None, "the notice once the new build is in use")
        self.assertEqual(self.cache_names(), [self.cache_name("/", new)], "caches after the update")

    def test_page_in_one_file_registers_no_worker(self):
        self.server.deploy("/", built_site_copy(self.server.scratch, "only"))
        self.driver.get(f"{self.origin}/pistfit.html")
        support.wait_ready(self.driver)
        registrations = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            // Past the load event, when the page would have registered.
            setTimeout(() => navigator.serviceWorker.getRegistrations()
                .then((r) => done(r.length), (e) => done(String(e))), 1000);""")
        self.assertEqual(registrations, 0, "pistfit.html: service workers registered")


class CachingHostTest(DeployTest):
    """A host that lets browsers keep every file for an hour, as many do:
    the new build must still be fetched whole, not taken from what the
    browser kept of the old one."""

    max_age = 3600

    def test_new_version_is_offered_and_loaded(self):
        _, new = self.old_build_visited()
        self.server.deploy("/", new)
        self.driver.get(self.url("/"))
        support.wait_ready(self.driver)
        what = f"a new build from a host that sends max-age={self.max_age}"
        self.wait_for_notice(what)
        self.load_new_version(what)
        self.assertEqual(self.driver.execute_async_script(STYLE_END), "/* the new build */",
                         f"{what}: the style after the button")
        self.assertEqual(self.cache_names(), [self.cache_name("/", new)], f"{what}: caches after the update")


class CopiesTest(DeployTest):
    """Copies of the site on one origin, each updated in turn, keep each
    other's offline cache: one at /a/b/, inside the folder of the one at
    /a/ and visited before it, and one beside them at /b/."""

    prefixes = ("/a/b/", "/a/", "/b/")

    def test_each_copy_keeps_the_others_offline(self):
        def build(age, prefix):
            return new_build(self.server.scratch, age + prefix.strip("/").replace("/", "-"), f"{age} {prefix}")

        builds = {prefix: (build("old", prefix), build("new", prefix)) for prefix in self.prefixes}
        for prefix, (old, _) in builds.items():
            self.server.deploy(prefix, old)
            self.visit(prefix)
        expected = {prefix: self.cache_name(prefix, old) for prefix, (old, _) in builds.items()}
        self.assertEqual(self.cache_names(), sorted(expected.values()), "caches after every first visit")

        for prefix, (_, new) in builds.items():
            self.server.deploy(prefix, new)
            self.driver.get(self.url(prefix))
            support.wait_ready(self.driver)
            self.wait_for_notice(f"{prefix} updated")
            self.load_new_version(f"{prefix} updated")
            expected[prefix] = self.cache_name(prefix, new)
            self.assertEqual(self.cache_names(), sorted(expected.values()), f"caches after {prefix} was updated")

        self.server.stop()
        for prefix in self.prefixes:
            self.assertComputes(f"{prefix} offline", prefix)


if __name__ == "__main__":
    support.main()
