"""What every browser test of the page shares: its inputs from the
environment, the site on 127.0.0.1, a headless Chromium with a fresh profile
that records every policy violation, the form and the sheet as a user works
them, and what the page shows once a run has ended.

Inputs (a missing one fails the test that needs it, never skips it):
  PISTFIT_SITE   the built site folder
  PISTFIT_CASES  e2e_cases.json, the end-to-end table
  PISTFIT_AXE    axe-core's axe.min.js (npm ci --prefix tests/browser)
  PISTFIT_OUT    a folder for screenshots and PDFs (a temporary one if unset)
  PISTFIT_NATIVE the native program, for runs the table does not hold
                 (the wasm build sets it for its tests; else build/cases/pistfit)
  PISTFIT_CHROMIUM, PISTFIT_CHROMEDRIVER  override /usr/bin's
"""

import atexit
import functools
import importlib.util
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse
from decimal import Decimal
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer

from selenium import webdriver
from selenium.common.exceptions import NoSuchElementException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))

PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True}
SMALL_PHONE = {"width": 360, "height": 640, "deviceScaleFactor": 2, "mobile": True}
DESKTOP = {"width": 1280, "height": 800, "deviceScaleFactor": 1, "mobile": False}
SIZES = {"phone": PHONE, "desktop": DESKTOP}

FIELDS = ("piston", "bore", "clearance")
UNITS = ("in", "thou", "mm", "um")
WAIT_SECONDS = 30
# How often a wait looks again; WebDriverWait's own half second is longer
# than most runs take.
POLL_SECONDS = 0.05


class MissingInput(AssertionError):
    """An input the tests need is not there; the test fails with its name."""


def required_path(variable):
    value = os.environ.get(variable)
    if not value:
        raise MissingInput(f"{variable} is not set")
    if not os.path.exists(value):
        raise MissingInput(f"{variable}={value} does not exist")
    return value


def site_dir():
    return required_path("PISTFIT_SITE")


@functools.lru_cache(maxsize=None)
def cases():
    """The end-to-end table by case name."""
    with open(required_path("PISTFIT_CASES"), encoding="utf-8") as f:
        return {case["name"]: case for case in json.load(f)}


@functools.lru_cache(maxsize=None)
def axe_source():
    with open(required_path("PISTFIT_AXE"), encoding="utf-8") as f:
        return f.read()


_scratch_out = None


def out_dir():
    global _scratch_out
    folder = os.environ.get("PISTFIT_OUT")
    if folder:
        os.makedirs(folder, exist_ok=True)
        return folder
    if _scratch_out is None:
        _scratch_out = tempfile.mkdtemp(prefix="pistfit-out-")
    return _scratch_out


# In the page: the worker of its scope installed, active and in control.
WAIT_CONTROLLED = """
const done = arguments[arguments.length - 1];
navigator.serviceWorker.ready.then(() => {
  if (navigator.serviceWorker.controller) { done(true); return; }
  navigator.serviceWorker.addEventListener('controllerchange', () => done(true));
}).catch((e) => done(String(e)));"""


def native_program():
    path = os.environ.get("PISTFIT_NATIVE") or os.path.join(ROOT, "build", "cases", "pistfit")
    if not os.access(path, os.X_OK):
        raise MissingInput(f"the native program {path} is missing (set PISTFIT_NATIVE)")
    return path


def run_native(args):
    """The native program's bytes for an argument vector (element 0 'pistfit')."""
    done = subprocess.run(["pistfit", *args], executable=native_program(), capture_output=True)
    return {"out": done.stdout.decode("utf-8"), "err": done.stderr.decode("utf-8"),
            "status": done.returncode}


# The server -----------------------------------------------------------------

class QuietHandler(SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class QuietServer(ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # The browser drops connections it no longer needs, when a page is
        # left while it loads; that is no fault of the page.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class Server:
    """The site on 127.0.0.1; while `failing` is set the module is refused
    with status 503, and while `dropping` is set its connection is closed
    with no answer at all, as a network that fails does; the module waits
    `module_delay` seconds before it is sent, as on a slow link."""

    def __init__(self, site=None):
        server = self

        class Handler(QuietHandler):
            def do_GET(self):
                if self.path.split("?")[0].endswith(".wasm"):
                    if server.dropping:
                        self.close_connection = True
                        return
                    if server.failing:
                        self.send_error(503, "module withheld by the test")
                        return
                    time.sleep(server.module_delay)
                super().do_GET()

        self.failing = False
        self.dropping = False
        self.module_delay = 0
        self.site = site or site_dir()
        self.httpd = QuietServer(("127.0.0.1", 0), functools.partial(Handler, directory=self.site))
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.origin = f"http://127.0.0.1:{self.httpd.server_address[1]}"

    def stop(self):
        """Stops serving; a test may stop the server early (to go offline)."""
        if self.httpd is None:
            return
        self.httpd.shutdown()
        self.httpd.server_close()
        self.httpd = None


# The browser ----------------------------------------------------------------

# Every violation of the page's policy and every uncaught script error, kept
# from the page's first moment.
RECORD_VIOLATIONS = """
window.cspViolations = [];
window.scriptErrors = [];
document.addEventListener('securitypolicyviolation',
  (e) => window.cspViolations.push(e.violatedDirective + ' ' + e.blockedURI));
window.addEventListener('error', (e) => window.scriptErrors.push(String(e.message)));
window.addEventListener('unhandledrejection', (e) => window.scriptErrors.push(String(e.reason)));
"""


def browser(profile, downloads=None):
    chromium = os.environ.get("PISTFIT_CHROMIUM") or shutil.which("chromium") or "/usr/bin/chromium"
    driver_path = (os.environ.get("PISTFIT_CHROMEDRIVER") or shutil.which("chromedriver")
                   or "/usr/bin/chromedriver")
    for tool in (chromium, driver_path):
        if not os.access(tool, os.X_OK):
            raise MissingInput(f"{tool} is needed and missing")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    # No connection but to the test's own server.
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", f"--user-data-dir={profile}"):
        options.add_argument(flag)
    # Chromium's sandbox will not start as root; users of the page are not.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service(executable_path=driver_path), options=options)
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": RECORD_VIOLATIONS})
    if downloads:
        driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                               {"behavior": "allow", "downloadPath": downloads})
    driver.set_script_timeout(WAIT_SECONDS)
    resize(driver, DESKTOP)
    return driver


def resize(driver, size):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", size)


def color_scheme(driver, scheme, media=""):
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
        "media": media, "features": [{"name": "prefers-color-scheme", "value": scheme}]})


class PageTest(unittest.TestCase):
    """A test class of the page. Its tests share one server and download
    folder, in the browser that the classes run in one process share: the
    server's new port makes each class an origin of its own, which the
    browser has kept nothing for (no storage, service worker or caches).
    With `fresh_origin` each test gets a server, and so an origin, of its
    own (and each case of a table that calls `fresh`), for tests of what
    the browser keeps for an origin between visits; with `fresh_browser`
    each test gets a profile and a browser of its own too. `serve` makes the
    server: the built site, unless a class says otherwise."""

    maxDiff = None
    fresh_origin = False
    fresh_browser = False
    # A class that CTest runs by itself, beside the rest of its file.
    apart = False

    @classmethod
    def serve(cls):
        return Server(cls.site)

    @classmethod
    def fresh_each_test(cls):
        return cls.fresh_origin or cls.fresh_browser

    @classmethod
    def setUpClass(cls):
        cls.cases = cases()
        cls.site = site_dir()
        if not cls.fresh_each_test():
            start_browser(cls, shared=True)

    @classmethod
    def tearDownClass(cls):
        if not cls.fresh_each_test():
            stop_browser(cls)

    def setUp(self):
        if self.fresh_each_test():
            self.addCleanup(stop_browser, self)
            start_browser(self, shared=not self.fresh_browser)
        resize(self.driver, DESKTOP)
        color_scheme(self.driver, "light")

    def fresh(self):
        """A new server in this test's own, and with `fresh_browser` a new
        profile and browser."""
        stop_browser(self)
        start_browser(self, shared=not self.fresh_browser)

    def open(self, query_string="", page="index.html", keep_storage=False):
        """The page at an address, by default with nothing kept from an
        earlier test (the engines the page keeps in the browser, and the
        tab's own); waits for its start-up to end."""
        if not keep_storage:
            forget_storage(self.driver, self.origin)
        self.driver.get(f"{self.origin}/{page}{'?' + query_string if query_string else ''}")
        wait_ready(self.driver)

    def controlled(self):
        """Waits until the page's worker is in control: True, or the error."""
        return self.driver.execute_async_script(WAIT_CONTROLLED)

    def assertRun(self, what, shown, case):
        """The program's three outputs, byte for byte."""
        self.assertEqual(
            (shown["stdout"], shown["stderr"], shown["status"]),
            (case["out"], case["err"], str(case["status"])),
            f"{what}: the program's bytes (stdout, stderr, status)")

    def assertNoScriptFaults(self, what):
        faults = self.driver.execute_script(
            "return {violations: window.cspViolations, errors: window.scriptErrors}")
        self.assertEqual(faults, {"violations": [], "errors": []},
                         f"{what}: policy violations and script errors")


def forget_storage(driver, origin):
    """Empties what the page keeps in the browser for ORIGIN, in this tab."""
    driver.get(f"{origin}/icon.svg")
    driver.execute_script("localStorage.clear(); sessionStorage.clear();")


def start_browser(holder, shared=False):
    """A server, a download folder and a browser, kept on `holder` (a test
    class, or a test): with `shared` the process's shared browser, else one
    with a fresh profile of its own; a part that fails to start stops those
    before it."""
    holder.server = holder.serve()
    holder.origin = holder.server.origin
    holder.profile = None if shared else tempfile.mkdtemp(prefix="pistfit-profile-")
    holder.downloads = tempfile.mkdtemp(prefix="pistfit-downloads-")
    holder.driver = None
    try:
        holder.driver = shared_browser(holder.downloads) if shared else browser(holder.profile, holder.downloads)
    except BaseException:
        stop_browser(holder)
        raise


def stop_browser(holder):
    """Stops what start_browser started; stopping twice does nothing. The
    shared browser is left on a blank page, for the next class."""
    if getattr(holder, "server", None) is None:
        return
    if holder.driver is not None:
        if holder.profile is None:
            holder.driver.get("about:blank")
        else:
            holder.driver.quit()
    holder.server.stop()
    if holder.profile is not None:
        shutil.rmtree(holder.profile, ignore_errors=True)
    shutil.rmtree(holder.downloads, ignore_errors=True)
    holder.server = holder.driver = None


_shared = {}


def shared_browser(downloads):
    """The browser of this process's test classes that share one, started
    for the first of them and stopped when the process ends, its downloads
    sent to `downloads`."""
    if "driver" not in _shared:
        profile = tempfile.mkdtemp(prefix="pistfit-profile-")
        try:
            _shared["driver"] = browser(profile)
        except BaseException:
            shutil.rmtree(profile, ignore_errors=True)
            raise
        atexit.register(shutil.rmtree, profile, ignore_errors=True)
        atexit.register(_shared["driver"].quit)
    driver = _shared["driver"]
    driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    return driver


def main():
    unittest.main(verbosity=2)


def ctest_parts(path):
    """The parts CTest runs a test file in, side by side: [(rank, part,
    names)], each run as `FILE NAMES...`. Each class with `apart` is a part
    of its own (rank 0), in a browser of its own; the file's other classes
    are the part "" (rank 1), which shares one browser; each test of a
    class with `fresh_browser` is a part of its own (rank 2), since it
    starts its own browser anyway. The tests are found as unittest finds
    them, so that none is left out."""
    name = os.path.splitext(os.path.basename(path))[0]
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    sys.modules[name] = module
    spec.loader.exec_module(module)
    parts = {}
    pending = [unittest.defaultTestLoader.loadTestsFromModule(module)]
    while pending:
        for test in pending.pop(0):
            if isinstance(test, unittest.TestSuite):
                pending.append(test)
                continue
            cls = type(test)
            if getattr(cls, "fresh_browser", False):
                part = f"{cls.__name__}.{test._testMethodName}"
                rank, names = 2, part
            elif getattr(cls, "apart", False):
                rank, part, names = 0, cls.__name__, cls.__name__
            else:
                rank, part, names = 1, "", cls.__name__
            if names not in parts.setdefault((rank, part), []):
                parts[(rank, part)].append(names)
    return [(rank, part, names) for (rank, part), names in parts.items()]


# The page -------------------------------------------------------------------

def wait_ready(driver):
    """Start-up is done: the test hook's ready promise, where the page has it."""
    driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const hook = window.pistfitTest;
        if (hook && hook.ready) hook.ready.then(() => done(true), () => done(false));
        else if (document.readyState === 'complete') done(true);
        else window.addEventListener('load', () => done(true));""")


def query(args):
    """A query string of the program's argument vector."""
    return urllib.parse.urlencode([("arg", arg) for arg in args])


def page_result(driver):
    """What the page shows once the run has ended (the status comes last)."""
    WebDriverWait(driver, WAIT_SECONDS, POLL_SECONDS).until(
        lambda d: d.execute_script(
            "const s = document.getElementById('status'); return s && s.textContent !== ''"))
    return driver.execute_script("""
        const text = (id) => { const e = document.getElementById(id); return e ? e.textContent : null; };
        const answer = document.getElementById('answer');
        const box = answer.getBoundingClientRect();
        const verdict = document.getElementById('verdict');
        const hook = window.pistfitTest || {};
        return {stdout: text('stdout'), stderr: text('stderr'), status: text('status'),
                command: text('command'), drawing: text('drawing'), answer: text('answer'),
                why: text('why'), others: text('others'), fitRange: text('fit-range'),
                notes: ['piston', 'bore', 'clearance'].map((f) => text(f + '-note')),
                verdict: verdict && verdict.hasAttribute('data-verdict')
                    ? verdict.getAttribute('data-verdict') : null,
                verdictText: verdict ? verdict.textContent : null,
                answerClass: answer.className,
                fixes: [...document.querySelectorAll('.fix')].filter((b) => b.getClientRects().length > 0)
                    .map((b) => b.textContent),
                drawingLabel: (document.querySelector('#drawing svg') || {getAttribute: () => ''})
                    .getAttribute('aria-label'),
                overlap: document.querySelector('#drawing .overlap') !== null,
                // A scroll position may leave a fraction of a pixel.
                answerInView: box.top >= -1 && box.bottom <= window.innerHeight + 1 && box.height > 0,
                milliseconds: hook.lastRunMilliseconds,
                violations: window.cspViolations, errors: window.scriptErrors};""")


def clear_status(driver):
    """Blanks the status so that page_result waits for the next run's."""
    driver.execute_script("const s = document.getElementById('status'); if (s) s.textContent = '';")


def fields_by_id(driver, ids):
    """The text fields of the page's fixed ids, each with whether clear()
    would leave it as it is (it is empty, and may be typed into), found by
    one command rather than one each."""
    found = driver.execute_script("""
        return arguments[0].map((id) => {
            const field = document.getElementById(id);
            return field && [field, field.value === '' && field.matches(':enabled') && !field.readOnly];
        });""", list(ids))
    for element_id, field in zip(ids, found):
        if field is None:
            raise NoSuchElementException(f"no element #{element_id}")
    return found


def empty_field(field, empty):
    """WebElement.clear(), which does nothing to a field that is empty and
    may be typed into (no event, no focus, no scrolling): for such a field,
    only the look that found it."""
    if not empty:
        field.clear()


# The select's first option of the value, the one select_by_value picks:
# null if there is none (or no single select), else the option, whether it
# may be picked, and whether it is picked already.
OPTION_OF_VALUE = """
    const select = document.getElementById(arguments[0]);
    if (select === null || select.tagName !== 'SELECT' || select.multiple) return null;
    const option = [...select.options].find((o) => o.getAttribute('value') === arguments[1]);
    return option === undefined ? null
        : [option, select.matches(':enabled') && option.matches(':enabled'), option.selected];"""


def choose(driver, element_id, value):
    """Picks VALUE in the select #ELEMENT_ID as Select.select_by_value does,
    clicking its option unless it is picked already, with one command to
    find it rather than several."""
    found = driver.execute_script(OPTION_OF_VALUE, element_id, value)
    if found is None:
        # Select says what is missing, or picks in a multiple select.
        Select(driver.find_element(By.ID, element_id)).select_by_value(value)
        return
    option, enabled, picked = found
    if not enabled:
        raise NotImplementedError(f"#{element_id}: the option {value!r} is disabled")
    if not picked:
        option.click()


def fill_form(driver, values):
    """values: {field: (text, unit)}; a field left out is emptied."""
    for field, (box, empty) in zip(FIELDS, fields_by_id(driver, FIELDS)):
        empty_field(box, empty)
        text, unit = values.get(field, ("", None))
        if text:
            box.send_keys(text)
        if unit:
            choose(driver, field + "-unit", unit)


def set_band(driver, band, prefix="band"):
    """band: (min, max, unit) or None (both fields emptied)."""
    low, high, unit = band or ("", "", None)
    boxes = fields_by_id(driver, (f"{prefix}-min", f"{prefix}-max"))
    for (box, empty), text in zip(boxes, (low, high)):
        empty_field(box, empty)
        if text:
            box.send_keys(text)
    if unit:
        choose(driver, f"{prefix}-unit", unit)


def compute_form(driver, values, by_enter=False, band=None):
    fill_form(driver, values)
    if band is not None:
        set_band(driver, band)
    return compute_as_filled(driver, by_enter)


def compute_as_filled(driver, by_enter=False):
    """The form's run of what its fields hold now."""
    # The status blanked (as clear_status does) and the element to press
    # found by one command.
    element_id = "piston" if by_enter else "compute"
    target = driver.execute_script(
        "const s = document.getElementById('status'); if (s) s.textContent = '';"
        "return document.getElementById(arguments[0]);", element_id)
    if target is None:
        raise NoSuchElementException(f"no element #{element_id}")
    if by_enter:
        target.send_keys(Keys.ENTER)
    else:
        target.click()
    return page_result(driver)


def form_texts(driver):
    """What the form's fields hold: {field: text}."""
    return driver.execute_script(
        "return Object.fromEntries(arguments[0].map((f) => [f, document.getElementById(f).value]))",
        list(FIELDS))


def selected_unit(driver, element_id):
    """The select's value; "" when it shows nothing."""
    return driver.find_element(By.ID, element_id).get_property("value")


# The sheet ------------------------------------------------------------------

def sheet_rows(driver):
    return driver.find_elements(By.CSS_SELECTOR, "#sheet tbody tr")


def fill_sheet(driver, rows):
    """rows: [{field: text}] in the row's unit selects as they stand; adds
    rows as needed. Returns the row elements."""
    while len(sheet_rows(driver)) < len(rows):
        driver.find_element(By.ID, "add-cylinder").click()
    elements = sheet_rows(driver)
    for element, values in zip(elements, rows):
        for field in FIELDS:
            box = element.find_element(By.NAME, field)
            box.clear()
            if values.get(field):
                box.send_keys(values[field])
    return elements


# Every cache of the origin: its name, and each address it holds with the
# SHA-256 of the bytes it would give.
CACHED = """
const done = arguments[arguments.length - 1];
const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
(async () => {
  const found = {};
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    found[name] = {};
    for (const request of await cache.keys()) {
      const body = await (await cache.match(request)).arrayBuffer();
      found[name][new URL(request.url).pathname] = hex(await crypto.subtle.digest('SHA-256', body));
    }
  }
  return found;
})().then(done, (e) => done(String(e)));"""


def type_readings(row, readings):
    """readings: {"1-thrust": text, ...} typed into ROW's reading boxes,
    its readings opened first as a user opens them."""
    details = row.find_element(By.CLASS_NAME, "readings")
    if details.get_attribute("open") is None:
        details.find_element(By.TAG_NAME, "summary").click()
    for key, text in readings.items():
        height, direction = key.split("-")
        box = row.find_element(By.CSS_SELECTOR, f'input[name="reading"][data-height="{height}"][data-direction="{direction}"]')
        box.clear()
        box.send_keys(text)


def sheet_state(driver):
    """Each row once every row with a value has its status."""
    WebDriverWait(driver, WAIT_SECONDS, POLL_SECONDS).until(lambda d: d.execute_script("""
        return [...document.querySelectorAll('#sheet tbody tr')].every((row) =>
            [...row.querySelectorAll('input[name="piston"], input[name="bore"], input[name="clearance"], input[name="reading"]')]
                .every((i) => i.value === '') ||
            row.querySelector('.status').textContent !== '');"""))
    return driver.execute_script("""
        return [...document.querySelectorAll('#sheet tbody tr')].map((row) => {
            const verdict = row.querySelector('.verdict');
            const text = (selector) => { const e = row.querySelector(selector); return e ? e.textContent : null; };
            return {report: text('.report'), message: text('.message'), status: text('.status'),
                    computed: text('.computed'), warning: text('.row-warning'),
                    verdict: verdict && verdict.hasAttribute('data-verdict')
                        ? verdict.getAttribute('data-verdict') : null,
                    verdictText: verdict ? verdict.textContent : null,
                    inputs: Object.fromEntries([...row.querySelectorAll('input[name="piston"], input[name="bore"], input[name="clearance"]')]
                        .map((i) => [i.name, i.value])),
                    cylinder: (row.querySelector('.cylinder') || {value: null}).value,
                    text: row.innerText};
        });""")


def compute_sheet(driver):
    driver.execute_script(
        "document.querySelectorAll('#sheet tbody .status').forEach((s) => { s.textContent = ''; });")
    driver.find_element(By.ID, "sheet-compute").click()
    return sheet_state(driver)


def printed_text(driver):
    """The page's text as it prints (fields print as copies of their values)."""
    color_scheme(driver, "light", media="print")
    try:
        return driver.execute_script("return document.body.innerText")
    finally:
        color_scheme(driver, "light")


def download(test, button, suffix=".csv"):
    """The bytes of the file a click on #BUTTON downloads, and its name."""
    empty_folder(test.downloads)
    test.driver.find_element(By.ID, button).click()
    # A file may stand under its name a moment before its bytes are in it.
    WebDriverWait(test.driver, WAIT_SECONDS, POLL_SECONDS).until(
        lambda d: [f for f in os.listdir(test.downloads)
                   if f.endswith(suffix) and os.path.getsize(os.path.join(test.downloads, f)) > 0],
        f"#{button}: a download")
    name = [f for f in os.listdir(test.downloads) if f.endswith(suffix)][0]
    with open(os.path.join(test.downloads, name), "rb") as f:
        return f.read(), name


def open_backup(test, name, data):
    """The page's #backup-open given a file NAME of DATA (bytes); the note
    it says once it says something."""
    files = tempfile.mkdtemp(prefix="pistfit-backups-")
    test.addCleanup(shutil.rmtree, files, ignore_errors=True)
    path = os.path.join(files, name)
    with open(path, "wb") as f:
        f.write(data)
    note = lambda: test.driver.find_element(By.ID, "backup-note").get_property("textContent")
    test.driver.execute_script("document.getElementById('backup-note').textContent = ''")
    test.driver.find_element(By.ID, "backup-open").send_keys(path)
    WebDriverWait(test.driver, WAIT_SECONDS, POLL_SECONDS).until(lambda d: note(), f"{name}: #backup-note says something")
    return note()


def empty_folder(folder):
    for leftover in os.listdir(folder):
        os.remove(os.path.join(folder, leftover))


def run_axe(driver):
    """axe-core's WCAG 2.2 A and AA rules (2.0 and 2.1's among them) on the
    page as it is."""
    driver.execute_script(axe_source())
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa']},
                           resultTypes: ['violations']})
            .then((r) => done(r.violations.map((v) => v.id + ': ' +
                v.nodes.map((n) => n.target.join(' ')).join(', '))))
            .catch((e) => done(['axe failed: ' + e]));""")


# Oracles of the tests' own (the tests may do the arithmetic the page may not) ---

def report_values(stdout):
    """The report's values as printed: {field: (inches text, mm text)}, or
    None when stdout is not a whole report."""
    lines = stdout.split("\n")
    if len(lines) != 3 or lines[2] != "":
        return None

    inches = re.findall(r"(-?[0-9.#INF]+) in\.", lines[0])
    mm = re.findall(r"\((-?[0-9.#INF]+) mm\)", lines[1])
    if len(inches) != 3 or len(mm) != 3:
        return None
    return {field: (inches[i], mm[i]) for i, field in enumerate(FIELDS)}


def expected_verdict(clearance, band):
    """The verdict of a printed clearance (inches text, mm text) against a
    band (min, max, unit) or None, by exact decimals. A clearance below zero
    won't go in unless the band's minimum is below zero; an infinite one is
    no answer and gets no verdict."""

    if not all(re.fullmatch(r"-?[0-9]+\.[0-9]+", text) for text in clearance):
        return None
    if clearance[0].startswith("-") or clearance[1].startswith("-"):
        if band is None or Decimal(band[0]) >= 0:
            return "wont-fit"
    if band is None:
        return None
    low, high, unit = band
    printed = clearance[0] if unit in ("in", "thou") else clearance[1]
    value = Decimal(printed).scaleb(3 if unit in ("thou", "um") else 0)
    if value < Decimal(low):
        return "tight"
    if value > Decimal(high):
        return "loose"
    return "within"


def to_program_text(text, unit):
    """What a value typed in thou or µm is worth in inches or mm, as a plain
    text, for a native run to compare with (the page's own text may differ)."""

    if unit in ("in", "mm"):
        return text
    return format(Decimal(text).scaleb(-3), "f")


def program_unit(unit):
    return "mm" if unit in ("mm", "um") else "in"


def native_args(values):
    """The argument vector for [(field, text, unit)], thou and µm given in
    inches and mm by the tests' own arithmetic."""
    args = []
    current = "in"
    for field, text, unit in values:
        wanted = program_unit(unit)
        if wanted != current:
            args.append("-m" if wanted == "mm" else "-i")
            current = wanted
        args += ["-" + field[0], to_program_text(text, unit)]
    return args


STYLE_OF = """
    const style = getComputedStyle(arguments[0]);
    return [style.color, style.backgroundColor, style.borderLeftColor, style.borderLeftWidth,
            style.borderTopColor, style.borderTopWidth, style.fontWeight, style.outlineStyle].join(' ');"""


def look_of(driver, element_id):
    """What an element looks like (colours, border, weight), and its parent's."""
    element = driver.find_element(By.ID, element_id)
    parent = element.find_element(By.XPATH, "..")
    return (driver.execute_script(STYLE_OF, element), driver.execute_script(STYLE_OF, parent))


# A sheet of eight cylinders in inches against a band of 2 to 3 thou: every
# verdict, a value read in part and a row without a result.
SHEET_BAND = ("2", "3", "thou")
SHEET_OF_EIGHT = [
    {"piston": "3", "clearance": "0.0025"},          # within
    {"bore": "4", "piston": "3.9975"},               # within
    {"bore": "3", "piston": "3.01"},                 # won't go in
    {"piston": "3", "clearance": "0.004"},           # loose
    {"bore": "3.0015", "piston": "3"},               # tight
    {"bore": "3,003", "piston": "3"},                # read as 3: tight, with a warning
    {"piston": "3"},                                 # one value: no result
    {"bore": "3.003", "piston": "3"},                # within, at the band's top
]


def row_args(row):
    return native_args([(f, row[f], "in") for f in FIELDS if row.get(f)])


def sheet_address(rows, units=("in", "in", "in")):
    pairs = [("units", ",".join(units))]
    for row in rows:
        pairs += [(f, row.get(f, "")) for f in FIELDS]
    return urllib.parse.urlencode(pairs)


def open_sheet_of_eight(test):
    """The sheet of eight with its band, computed; returns its rows."""
    test.open(sheet_address(SHEET_OF_EIGHT))
    set_band(test.driver, SHEET_BAND, prefix="sheet-band")
    return compute_sheet(test.driver)


if __name__ == "__main__":
    # For tests/page.cmake: `support.py --list FILE...` writes a line
    # "FILE<tab>PART<tab>NAMES" for each part of ctest_parts, the parts of
    # every file by rank, the order CTest starts them in while it has no
    # times of its own: the long classes first, the tests that wait on the
    # browser much of their time last.
    if sys.argv[1:2] != ["--list"]:
        sys.exit("usage: support.py --list FILE...")
    listed = [(rank, test_file, part, names) for test_file in sys.argv[2:]
              for rank, part, names in ctest_parts(test_file)]
    for rank, test_file, part, names in sorted(listed, key=lambda line: line[0]):
        print(f"{test_file}\t{part}\t{' '.join(names)}")
