#!/usr/bin/python3
"""The page in a real headless Chromium, served on 127.0.0.1 and opened
from a file.

The shared end-to-end runs go in through the query string's arg parameters
and must give, byte for byte, what the native program gives with element 0
"pistfit"; so must the worked examples typed into the form, the units thou
and µm, every row of the sheet, the page once its server is gone, and the
one-file page opened from disk. Besides: the answer in view on a phone and a
desktop, the notes on values the program reads only in part, the reasons
for the error line, interference in words and in the drawing, the sheet in
the address and as CSV, printing on one page, and axe-core's WCAG 2.1 A and
AA rules in light and dark. A screenshot of the phone after a computation
is saved for a person to look at; times are reported, not checked.

Usage: browser_test.py SITE_DIR CASES_JSON SCREENSHOT_PNG AXE_JS
"""

import base64
import csv
import functools
import html.parser
import io
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.common.print_page_options import PrintOptions
from selenium.webdriver.support.ui import Select, WebDriverWait

HERE = os.path.dirname(os.path.abspath(__file__))
MAKE_SITE = os.path.join(HERE, "..", "web", "make_site.py")

PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True}
DESKTOP = {"width": 1280, "height": 800, "deviceScaleFactor": 1, "mobile": False}
SIZES = {"phone": PHONE, "desktop": DESKTOP}

# The worked examples as a user fills the form: (case name, {field: (value,
# unit)}, the command line the page must show).
WORKED_EXAMPLES = [
    ("BoreFromPistonAndClearance",
     {"piston": ("3", "in"), "clearance": ("0.003", "in")}, "pistfit -p 3 -c 0.003"),
    ("ClearanceFromBoreAndPiston",
     {"bore": ("4", "in"), "piston": ("3.996", "in")}, "pistfit -p 3.996 -b 4"),
    ("PistonFromMillimetres",
     {"bore": ("76.2", "mm"), "clearance": ("0.05", "mm")}, "pistfit -m -b 76.2 -c 0.05"),
    ("UnitChangesBetweenValues",
     {"clearance": ("0.004", "in"), "bore": ("88.9", "mm")}, "pistfit -m -b 88.9 -i -c 0.004"),
    ("NegativeClearance",
     {"bore": ("3", "in"), "piston": ("3.01", "in")}, "pistfit -p 3.01 -b 3"),
    ("HalvesRoundAwayFromZero",
     {"piston": ("3", "in"), "clearance": ("0.03125", "in")}, "pistfit -p 3 -c 0.03125"),
]

# thou and µm, typed, and the in or mm text the program must get instead:
# (values, the command line, the case whose bytes it must give).
OTHER_UNITS = [
    ({"piston": ("3", "in"), "clearance": ("3", "thou")}, "pistfit -p 3 -c 0.003",
     "BoreFromPistonAndClearance"),
    ({"bore": ("76200", "um"), "clearance": ("50", "um")}, "pistfit -m -b 76.200 -c 0.050",
     "PistonFromMillimetres"),
    ({"bore": ("4000", "thou"), "piston": (".3996e1", "in")}, "pistfit -p .3996e1 -b 4.000",
     "ClearanceFromBoreAndPiston"),
    ({"piston": ("3000.", "thou"), "clearance": ("3125e-2", "thou")},
     "pistfit -p 3.000 -c 3.125e-2", None),
]

# The error line's reasons: (the case, a part of what the page must say).
REASONS = [
    ("AllThreeValues", "All three are given"),
    ("OneValue", "Only one usable dimension"),
    ("ValueWithoutDigits", "“abc” holds no number"),
    ("NegativeValue", "below zero"),
]

# The sheet's rows: the values in inches and the case whose bytes each must
# give.
SHEET_ROWS = [
    ({"piston": "3", "clearance": "0.003"}, "BoreFromPistonAndClearance"),
    ({"bore": "4", "piston": "3.996"}, "ClearanceFromBoreAndPiston"),
    ({"bore": "3", "piston": "3.01"}, "NegativeClearance"),
    ({"piston": "3"}, "OneValue"),
]

failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: got {got!r}, want {want!r}")


def expect(what, condition, detail=""):
    if not condition:
        failures.append(f"{what}{': ' if detail else ''}{detail}")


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
    """The site on 127.0.0.1; while `failing` is set the module is refused."""

    def __init__(self, site):
        server = self

        class Handler(QuietHandler):
            def do_GET(self):
                if server.failing and self.path.split("?")[0].endswith(".wasm"):
                    self.send_error(503, "module withheld by the test")
                    return
                super().do_GET()

        self.failing = False
        self.httpd = QuietServer(("127.0.0.1", 0), functools.partial(Handler, directory=site))
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.origin = f"http://127.0.0.1:{self.httpd.server_address[1]}"

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


# Every violation of the page's policy, kept from the page's first moment.
RECORD_VIOLATIONS = """
window.cspViolations = [];
document.addEventListener('securitypolicyviolation',
  (e) => window.cspViolations.push(e.violatedDirective + ' ' + e.blockedURI));
"""


def browser(profile, downloads=None):
    chromium = os.environ.get("PISTFIT_CHROMIUM") or shutil.which("chromium")
    driver_path = os.environ.get("PISTFIT_CHROMEDRIVER") or shutil.which("chromedriver")
    if not chromium or not driver_path:
        sys.exit("browser_test: chromium and chromedriver are needed and missing")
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
        driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    resize(driver, DESKTOP)
    return driver


def resize(driver, size):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", size)


def color_scheme(driver, scheme, media=""):
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
        "media": media, "features": [{"name": "prefers-color-scheme", "value": scheme}]})


def page_result(driver):
    """What the page shows once the run has ended (the status comes last)."""
    WebDriverWait(driver, 30).until(
        lambda d: d.execute_script("return document.getElementById('status').textContent") != "")
    return driver.execute_script("""
        const text = (id) => document.getElementById(id).textContent;
        const box = document.getElementById('answer').getBoundingClientRect();
        return {stdout: text('stdout'), stderr: text('stderr'), status: text('status'),
                command: text('command'), drawing: text('drawing'), answer: text('answer'),
                why: text('why'), others: text('others'),
                notes: ['piston', 'bore', 'clearance'].map((f) => text(f + '-note')),
                drawingLabel: (document.querySelector('#drawing svg') || {getAttribute: () => ''})
                    .getAttribute('aria-label'),
                overlap: document.querySelector('#drawing .overlap') !== null,
                answerInView: box.top >= 0 && box.bottom <= window.innerHeight && box.height > 0,
                milliseconds: window.pistfitRunMilliseconds,
                violations: window.cspViolations};""")


def fill_form(driver, values):
    for field in ("piston", "bore", "clearance"):
        box = driver.find_element(By.ID, field)
        box.clear()
        value, unit = values.get(field, ("", "in"))
        box.send_keys(value)
        Select(driver.find_element(By.ID, field + "-unit")).select_by_value(unit)


def compute_form(driver, values, by_enter=False):
    fill_form(driver, values)
    if by_enter:
        driver.find_element(By.ID, "piston").send_keys(Keys.ENTER)
    else:
        driver.find_element(By.ID, "compute").click()
    return page_result(driver)


def query(args):
    return urllib.parse.urlencode([("arg", arg) for arg in args])


def check_run(what, shown, case):
    check(f"{what} standard output", shown["stdout"], case["out"])
    check(f"{what} standard error", shown["stderr"], case["err"])
    check(f"{what} status", shown["status"], str(case["status"]))


def report_values(stdout):
    """The six numbers of a report, inches first, as written."""
    return re.findall(r"(-?[0-9.#INF]+) (?:in\.|mm)", stdout)


def test_table(driver, origin, cases, times):
    runs = 0
    for name, case in cases.items():
        if not case["args"]:
            print(f"browser_test: {name} has no arguments for a query string; not run here")
            continue
        driver.get(f"{origin}/index.html?{query(case['args'])}")
        shown = page_result(driver)
        check_run(name, shown, case)
        expect(f"{name}: an answer", shown["answer"] not in ("", "Computing…"), repr(shown["answer"]))
        times.append(shown["milliseconds"])
        runs += 1
    print(f"browser_test: {runs} runs of the table through the query string")


def test_worked_examples(driver, origin, cases, times):
    driver.get(f"{origin}/index.html")
    for number, (name, values, command) in enumerate(WORKED_EXAMPLES):
        shown = compute_form(driver, values, by_enter=number % 2 == 1)
        check(f"form {name} command", shown["command"], command)
        check_run(f"form {name}", shown, cases[name])
        check(f"form {name} notes", shown["notes"], ["", "", ""])
        for word in ("Piston", "Bore", "Clearance"):
            expect(f"form {name}: the drawing names the {word}", word in shown["drawing"], shown["drawing"])
        times.append(shown["milliseconds"])


def test_answer_in_view(driver, origin, screenshot):
    """-m -b 76.2 -c 0.05 from a link, from Compute and from Enter."""
    values = {"bore": ("76.2", "mm"), "clearance": ("0.05", "mm")}
    for size_name, size in SIZES.items():
        resize(driver, size)
        driver.get(f"{origin}/index.html?{query(['-m', '-b', '76.2', '-c', '0.05'])}")
        runs = [("link", page_result(driver))]
        driver.get(f"{origin}/index.html")
        runs.append(("Compute", compute_form(driver, values)))
        runs.append(("Enter", compute_form(driver, values, by_enter=True)))
        for how, shown in runs:
            what = f"{size_name}, {how}"
            expect(f"{what}: the answer names the piston and both units",
                   shown["answer"].startswith("The piston is ") and "2.9980 in." in shown["answer"] and
                   "76.1500 mm" in shown["answer"], repr(shown["answer"]))
            expect(f"{what}: the answer is in view", shown["answerInView"])
            expect(f"{what}: the other two follow, bore first",
                   re.fullmatch(r"Bore: 3\.0000 in\. \(76\.2000 mm\)Clearance: 0\.0020 in\. \(0\.0500 mm\)",
                                shown["others"]) is not None, repr(shown["others"]))
        if size_name == "phone":
            driver.save_screenshot(screenshot)
            print(f"browser_test: screenshot of the phone after Enter in {screenshot}")
        # The report is in a box that scrolls sideways where it is wider
        # than the screen, and takes the keyboard's focus.
        scrolls = driver.execute_script("""
            const out = document.getElementById('stdout');
            return [out.scrollWidth > out.clientWidth, out.tabIndex];""")
        expect(f"{size_name}: the report can be scrolled by keyboard", scrolls[1] == 0, repr(scrolls))
        if size_name == "phone":
            expect("phone: the report is wider than the screen and scrolls", scrolls[0], repr(scrolls))
    resize(driver, DESKTOP)


def test_notes_and_reasons(driver, origin, cases):
    driver.get(f"{origin}/index.html")
    # Blanks behind a number change nothing and get no note.
    shown = compute_form(driver, {"bore": ("76,2", "mm"), "clearance": ("0.05 ", "mm")})
    note = shown["notes"][1]
    expect("76,2: the note says it is read as 76", "reads this as 76 millimetres" in note, repr(note))
    expect("76,2: the note says to write 76.2", "Write 76.2" in note, repr(note))
    check("76,2: the clean field has no note", shown["notes"][2], "")
    expect("76,2: the program reads 76", "(75.9500 mm)" in shown["stdout"], repr(shown["stdout"]))

    shown = compute_form(driver, {"piston": ("2.5 thou", "in"), "clearance": ("0.003", "in")})
    note = shown["notes"][0]
    expect("2.5 thou: the note says 2.5 inches", "reads this as 2.5 inches" in note, repr(note))
    expect("2.5 thou: the note points at the unit", "To give thou, choose that unit." in note, repr(note))
    check("2.5 thou: the other notes", shown["notes"][1:], ["", ""])

    # The notes follow the typing, before any run.
    box = driver.find_element(By.ID, "clearance")
    box.clear()
    box.send_keys("abc")
    WebDriverWait(driver, 10).until(
        lambda d: "holds no number" in d.find_element(By.ID, "clearance-note").text)

    for name, reason in REASONS:
        case = cases[name]
        driver.get(f"{origin}/index.html?{query(case['args'])}")
        shown = page_result(driver)
        check_run(f"reason {name}", shown, case)
        expect(f"reason {name}: the page says why", reason in shown["why"], repr(shown["why"]))
        expect(f"reason {name}: beside the program's message",
               shown["answer"] == "No result. The program says: “" + case["err"].strip() + "”", repr(shown["answer"]))


def test_interference(driver, origin):
    driver.get(f"{origin}/index.html")
    shown = compute_form(driver, {"piston": ("3.01", "in"), "bore": ("3", "in")})
    expect("interference: named in the answer", "interference" in shown["answer"], repr(shown["answer"]))
    expect("interference: the clearance is the answer",
           shown["answer"].startswith("The clearance is -0.0100 in. (-0.2540 mm)"), repr(shown["answer"]))
    expect("interference: drawn as an overlap", shown["overlap"])
    expect("interference: said in the drawing", "interference" in shown["drawingLabel"], repr(shown["drawingLabel"]))
    shown = compute_form(driver, {"piston": ("3", "in"), "bore": ("3.003", "in")})
    expect("clearance: no overlap drawn", not shown["overlap"])
    expect("clearance: no interference named", "interference" not in shown["answer"], repr(shown["answer"]))
    hint = driver.find_element(By.ID, "clearance-hint").text
    expect("the clearance is said to be diametral", "diametral" in hint and "bore minus piston" in hint, hint)


def test_units(driver, origin, cases):
    driver.get(f"{origin}/index.html")
    for values, command, name in OTHER_UNITS:
        shown = compute_form(driver, values)
        check(f"units {command}: command", shown["command"], command)
        if name:
            check_run(f"units {command}", shown, cases[name])
        else:
            check(f"units {command}: status", shown["status"], "0")
    # Each field keeps the unit last chosen for it.
    fill_form(driver, {"piston": ("", "thou"), "bore": ("", "um"), "clearance": ("", "mm")})
    driver.get(f"{origin}/index.html")
    units = [Select(driver.find_element(By.ID, f + "-unit")).first_selected_option.get_attribute("value")
             for f in ("piston", "bore", "clearance")]
    check("units remembered", units, ["thou", "um", "mm"])
    fill_form(driver, {})


def sheet_state(driver):
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("""
        return [...document.querySelectorAll('#sheet tbody tr')].every((row) =>
            [...row.querySelectorAll('input')].every((i) => i.value === '') ||
            row.querySelector('.status').textContent !== '');"""))
    return driver.execute_script("""
        return [...document.querySelectorAll('#sheet tbody tr')].map((row) => ({
            report: row.querySelector('.report').textContent,
            message: row.querySelector('.message').textContent,
            status: row.querySelector('.status').textContent,
            computed: row.querySelector('.computed').textContent}));""")


def check_sheet(what, rows, cases):
    check(f"{what}: rows", len(rows), len(SHEET_ROWS))
    for number, (row, (_, name)) in enumerate(zip(rows, SHEET_ROWS), 1):
        case = cases[name]
        check(f"{what} row {number} report", row["report"], case["out"])
        check(f"{what} row {number} message", row["message"], case["err"])
        check(f"{what} row {number} status", row["status"], str(case["status"]))
    expect(f"{what}: the interference row says so", "interference" in rows[2]["computed"], repr(rows[2]["computed"]))
    expect(f"{what}: the first row names the bore", rows[0]["computed"].startswith("The bore is 3.0030 in."),
           repr(rows[0]["computed"]))


def test_sheet(driver, origin, cases, downloads):
    driver.get(f"{origin}/index.html")
    for _ in SHEET_ROWS[1:]:
        driver.find_element(By.ID, "add-cylinder").click()
    rows = driver.find_elements(By.CSS_SELECTOR, "#sheet tbody tr")
    for row, (values, _) in zip(rows, SHEET_ROWS):
        for field in ("piston", "bore", "clearance"):
            row.find_element(By.NAME, field).send_keys(values.get(field, ""))
    # Enter in a row computes the sheet.
    rows[1].find_element(By.NAME, "bore").send_keys(Keys.ENTER)
    check_sheet("sheet", sheet_state(driver), cases)

    # The sheet lives in the address.
    address = driver.current_url
    driver.get(f"{origin}/index.html")
    driver.get(address)
    check_sheet("sheet from its address", sheet_state(driver), cases)

    # As CSV, read back.
    for leftover in os.listdir(downloads):
        os.remove(os.path.join(downloads, leftover))
    driver.find_element(By.ID, "sheet-csv").click()
    path = os.path.join(downloads, "pistfit-sheet.csv")
    deadline = time.monotonic() + 20
    while not os.path.exists(path) and time.monotonic() < deadline:
        time.sleep(0.1)
    if not os.path.exists(path):
        failures.append("sheet CSV: nothing was downloaded")
        return
    raw = open(path, "rb").read()
    expect("sheet CSV: lines end in CR LF", raw.count(b"\r\n") == raw.count(b"\n") == len(SHEET_ROWS) + 1, repr(raw))
    table = list(csv.reader(io.StringIO(raw.decode("utf-8"), newline="")))
    check("sheet CSV header", table[0], ["Cylinder", "Piston (in)", "Bore (in)", "Clearance (in)",
                                         "Piston (mm)", "Bore (mm)", "Clearance (mm)", "Status", "Message"])
    for number, (line, (_, name)) in enumerate(zip(table[1:], SHEET_ROWS), 1):
        case = cases[name]
        values = report_values(case["out"]) or [""] * 6
        check(f"sheet CSV row {number}", line, [str(number), *values, str(case["status"]),
                                                case["err"].rstrip("\n")])


def test_print(driver, origin):
    driver.get(f"{origin}/index.html")
    add = driver.find_element(By.ID, "add-cylinder")
    while add.is_enabled():
        add.click()
    rows = driver.find_elements(By.CSS_SELECTOR, "#sheet tbody tr")
    expect("sheet: at least 16 cylinders", len(rows) >= 16, str(len(rows)))
    for row in rows:
        row.find_element(By.NAME, "bore").send_keys("4.0000")
        row.find_element(By.NAME, "clearance").send_keys("0.0025 in")
    driver.find_element(By.ID, "sheet-compute").click()
    sheet_state(driver)
    color_scheme(driver, "light", media="print")
    shown = driver.execute_script("""
        return [...document.querySelectorAll('button')].filter((b) => b.getClientRects().length > 0)
            .map((b) => b.id);""")
    check("printing hides the buttons", shown, [])
    color_scheme(driver, "light")
    for paper, (width, height) in {"A4": (21.0, 29.7), "Letter": (21.59, 27.94)}.items():
        options = PrintOptions()
        options.page_width = width
        options.page_height = height
        pdf = base64.b64decode(driver.print_page(options))
        if os.environ.get("PISTFIT_KEEP_PDF"):
            open(os.path.join(os.environ["PISTFIT_KEEP_PDF"], paper + ".pdf"), "wb").write(pdf)
        pages = len(re.findall(rb"/Type\s*/Page(?![a-z])", pdf))
        check(f"the sheet of {len(rows)} printed on {paper}: pages", pages, 1)


def test_offline(site, cases):
    """A second visit in the same profile, with the server gone."""
    case = cases["BoreFromPistonAndClearance"]
    with tempfile.TemporaryDirectory() as profile:
        server = Server(site)
        driver = browser(profile)
        try:
            driver.get(f"{server.origin}/index.html")
            cached = driver.execute_async_script("""
                const done = arguments[arguments.length - 1];
                navigator.serviceWorker.ready
                    .then(() => caches.keys())
                    .then((names) => caches.open(names[0]))
                    .then((cache) => cache.keys())
                    .then((requests) => done(requests.map((r) => new URL(r.url).pathname)))
                    .catch((e) => done(String(e)));""")
            for name in ("/", "/index.html", "/pistfit.wasm", "/pistfit.js", "/wasi.js", "/style.css",
                         "/manifest.webmanifest", "/icon.svg", "/pistfit.html"):
                expect(f"offline: {name} is cached", name in cached, repr(cached))
            # Installable: a manifest without errors, by Chromium's own rules.
            manifest = driver.execute_cdp_cmd("Page.getAppManifest", {})
            check("manifest errors", manifest.get("errors"), [])
            installability = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
            check("installability errors", installability.get("installabilityErrors"), [])
            origin = server.origin
            server.stop()
            driver.get(f"{origin}/index.html?{query(case['args'])}")
            check_run("offline", page_result(driver), case)
            driver.get(f"{origin}/")
            shown = compute_form(driver, {"piston": ("3", "in"), "clearance": ("0.003", "in")})
            check_run("offline, from the form", shown, case)
        finally:
            driver.quit()


def test_failed_load_is_not_kept(site, cases):
    case = cases["BoreFromPistonAndClearance"]
    values = {"piston": ("3", "in"), "clearance": ("0.003", "in")}
    with tempfile.TemporaryDirectory() as profile:
        server = Server(site)
        server.failing = True
        driver = browser(profile)
        try:
            driver.get(f"{server.origin}/index.html")
            shown = compute_form(driver, values)
            check("module withheld: status", shown["status"], "-1")
            expect("module withheld: said", "could not be run" in shown["answer"], repr(shown["answer"]))
            server.failing = False
            check_run("module back", compute_form(driver, values), case)
        finally:
            driver.quit()
            server.stop()


def test_one_file(driver, site, cases):
    page = os.path.join(os.path.abspath(site), "pistfit.html")
    for name in ("PistonFromMillimetres", "NegativeClearance", "UnknownOption"):
        case = cases[name]
        driver.get(f"file://{page}?{query(case['args'])}")
        shown = page_result(driver)
        check_run(f"pistfit.html {name}", shown, case)
        check(f"pistfit.html {name}: policy violations", shown["violations"], [])
    shown = compute_form(driver, {"bore": ("76.2", "mm"), "clearance": ("50", "um")})
    check_run("pistfit.html from the form", shown, cases["PistonFromMillimetres"])


def test_accessibility(driver, origin, axe):
    sheet = urllib.parse.urlencode([("units", "in,in,in"), ("piston", "3"), ("bore", ""), ("clearance", "0.003"),
                                    ("piston", "3.01"), ("bore", "3"), ("clearance", "")])
    address = f"{origin}/index.html?{query(['-m', '-b', '76.2', '-c', '0.05'])}&{sheet}"
    for size_name, size in SIZES.items():
        for scheme in ("light", "dark"):
            resize(driver, size)
            color_scheme(driver, scheme)
            driver.get(address)
            page_result(driver)
            sheet_state(driver)
            # Each cylinder's answer is read without scrolling sideways.
            cut = driver.execute_script("""
                return [...document.querySelectorAll('#sheet .computed')].filter((p) =>
                    p.getBoundingClientRect().right > document.documentElement.clientWidth).length;""")
            check(f"{size_name}: sheet answers wider than the screen", cut, 0)
            driver.execute_script(axe)
            violations = driver.execute_async_script("""
                const done = arguments[arguments.length - 1];
                axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']},
                                   resultTypes: ['violations']})
                    .then((r) => done(r.violations.map((v) => v.id + ': ' +
                        v.nodes.map((n) => n.target.join(' ')).join(', '))))
                    .catch((e) => done(['axe failed: ' + e]));""")
            check(f"axe, {size_name}, {scheme}", violations, [])
    color_scheme(driver, "light")
    resize(driver, DESKTOP)


class InlineFinder(html.parser.HTMLParser):
    """Anything inline that the served page's policy would have to allow."""

    def __init__(self):
        super().__init__()
        self.found = []
        self.in_script = False

    def handle_starttag(self, tag, attrs):
        names = dict(attrs)
        if tag == "style":
            self.found.append("a style element")
        if tag == "script" and "src" not in names:
            self.found.append("an inline script")
        for name in names:
            if name == "style" or name.startswith("on"):
                self.found.append(f"a {name} attribute on {tag}")


def test_policy(site):
    page = open(os.path.join(site, "index.html"), encoding="utf-8").read()
    finder = InlineFinder()
    finder.feed(page)
    check("index.html: inline code or style", finder.found, [])
    policy = re.search(r'http-equiv="Content-Security-Policy" content="([^"]*)"', page)
    expect("index.html has a policy", policy is not None)
    if policy:
        directives = dict((d.split()[0], d.split()[1:]) for d in policy.group(1).split(";") if d.strip())
        check("policy default-src", directives.get("default-src"), ["'self'"])
        check("policy script-src", directives.get("script-src"), ["'self'", "'wasm-unsafe-eval'"])


def test_cache_name(site):
    """The worker's cache name follows the site's content."""
    web = os.path.join(HERE, "..", "web")
    names = sorted(f for f in os.listdir(site) if f not in ("pistfit.wasm", "pistfit.html", "sw.js"))
    cache_names = []
    with tempfile.TemporaryDirectory() as scratch:
        for extra in ("", "/* changed */\n"):
            source = os.path.join(scratch, "web" + str(len(cache_names)))
            shutil.copytree(web, source)
            with open(os.path.join(source, "style.css"), "a", encoding="utf-8") as f:
                f.write(extra)
            out = os.path.join(scratch, "site" + str(len(cache_names)))
            subprocess.run([sys.executable, MAKE_SITE, source, os.path.join(site, "pistfit.wasm"), out, *names],
                           check=True)
            worker = open(os.path.join(out, "sw.js"), encoding="utf-8").read()
            cache_names.append(re.search(r'const CACHE = "([^"]+)"', worker).group(1))
    served = re.search(r'const CACHE = "([^"]+)"', open(os.path.join(site, "sw.js"), encoding="utf-8").read())
    check("cache name of the same content", cache_names[0], served.group(1))
    expect("a change makes a new cache name", cache_names[0] != cache_names[1], repr(cache_names))


def measure_throttled(site):
    """The first result of a link on a slow link, from a cold start."""
    with tempfile.TemporaryDirectory() as profile:
        server = Server(site)
        driver = browser(profile)
        try:
            resize(driver, PHONE)
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
                "offline": False, "latency": 150,
                "downloadThroughput": 1.6e6 / 8, "uploadThroughput": 0.75e6 / 8})
            driver.get(f"{server.origin}/index.html?{query(['-m', '-b', '76.2', '-c', '0.05'])}")
            page_result(driver)
            return driver.execute_script("return window.pistfitResultAt")
        finally:
            driver.quit()
            server.stop()


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    site, cases_file, screenshot, axe_file = sys.argv[1:]
    with open(cases_file, encoding="utf-8") as f:
        cases = {case["name"]: case for case in json.load(f)}
    axe = open(axe_file, encoding="utf-8").read()
    test_policy(site)
    test_cache_name(site)
    times = []
    server = Server(site)
    origin = server.origin
    with tempfile.TemporaryDirectory() as profile, tempfile.TemporaryDirectory() as downloads:
        driver = browser(profile, downloads)
        try:
            test_table(driver, origin, cases, times)
            test_worked_examples(driver, origin, cases, times)
            test_answer_in_view(driver, origin, screenshot)
            test_notes_and_reasons(driver, origin, cases)
            test_interference(driver, origin)
            test_units(driver, origin, cases)
            test_sheet(driver, origin, cases, downloads)
            test_print(driver, origin)
            test_one_file(driver, site, cases)
            test_accessibility(driver, origin, axe)
            shown = page_result(driver)
            check("policy violations", shown["violations"], [])
            # Nothing was asked of any other host.
            elsewhere = driver.execute_script(
                "return performance.getEntriesByType('resource').map((e) => e.name)"
                ".filter((url) => !url.startsWith(arguments[0]))", origin)
            check("requests to other hosts", elsewhere, [])
        finally:
            driver.quit()
            server.stop()
    test_offline(site, cases)
    test_failed_load_is_not_kept(site, cases)
    throttled = measure_throttled(site)

    sizes = {f: os.path.getsize(os.path.join(site, f)) for f in sorted(os.listdir(site))}
    served = sum(size for f, size in sizes.items() if f != "pistfit.html")
    print(f"browser_test: the site is {served} bytes served ({sizes['pistfit.wasm']} the module), "
          f"pistfit.html {sizes['pistfit.html']} bytes; a run in the page takes "
          f"{statistics.median(times):.1f} ms (median of {len(times)}), {max(times):.1f} ms at the most; "
          f"the first result of a link on a 1.6 Mb/s, 150 ms link came {throttled:.0f} ms after navigation")
    for failure in failures:
        print("FAILED:", failure)
    if failures:
        sys.exit(f"browser_test: {len(failures)} failures")
    print("browser_test: ok")


if __name__ == "__main__":
    main()
