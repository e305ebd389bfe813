#!/usr/bin/python3
"""The page in a real headless Chromium, served on 127.0.0.1.

The shared end-to-end runs go in through the query string's arg
parameters and must give, byte for byte, what the native program gives
with element 0 "pistfit"; the six worked examples go in through the form;
a form with one field filled must show the error. A screenshot of a worked
example is saved for a person to look at, and the time a run takes in the
page is reported.

Usage: browser_test.py SITE_DIR CASES_JSON SCREENSHOT_PNG
"""

import functools
import json
import os
import shutil
import statistics
import sys
import tempfile
import threading
import urllib.parse
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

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
SCREENSHOT_OF = "PistonFromMillimetres"

failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: got {got!r}, want {want!r}")


class QuietHandler(SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(site):
    server = ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def browser(profile):
    chromium = os.environ.get("PISTFIT_CHROMIUM") or shutil.which("chromium")
    driver_path = os.environ.get("PISTFIT_CHROMEDRIVER") or shutil.which("chromedriver")
    if not chromium or not driver_path:
        sys.exit("browser_test: chromium and chromedriver are needed and missing")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    # No connection but to the test's own server.
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=900,1400", f"--user-data-dir={profile}"):
        options.add_argument(flag)
    # Chromium's sandbox will not start as root; users of the page are not.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service(executable_path=driver_path), options=options)


def page_result(driver):
    """What the page shows once the run has ended (the status comes last)."""
    WebDriverWait(driver, 30).until(
        lambda d: d.execute_script("return document.getElementById('status').textContent") != "")
    return driver.execute_script("""
        const text = (id) => document.getElementById(id).textContent;
        return {stdout: text('stdout'), stderr: text('stderr'), status: text('status'),
                command: text('command'), drawing: text('drawing'),
                milliseconds: window.pistfitRunMilliseconds};""")


def fill_form(driver, values):
    for field in ("piston", "bore", "clearance"):
        box = driver.find_element(By.ID, field)
        box.clear()
        value, unit = values.get(field, ("", "in"))
        box.send_keys(value)
        Select(driver.find_element(By.ID, field + "-unit")).select_by_value(unit)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    site, cases_file, screenshot = sys.argv[1:]
    with open(cases_file, encoding="utf-8") as f:
        cases = {case["name"]: case for case in json.load(f)}
    server = serve(site)
    origin = f"http://127.0.0.1:{server.server_address[1]}"
    times = []
    with tempfile.TemporaryDirectory() as profile:
        driver = browser(profile)
        try:
            # The table, through arg parameters; a run without arguments
            # has no query to give.
            runs = 0
            for name, case in cases.items():
                if not case["args"]:
                    print(f"browser_test: {name} has no arguments for a query string; not run here")
                    continue
                query = urllib.parse.urlencode([("arg", arg) for arg in case["args"]])
                driver.get(f"{origin}/index.html?{query}")
                shown = page_result(driver)
                check(f"{name} standard output", shown["stdout"], case["out"])
                check(f"{name} standard error", shown["stderr"], case["err"])
                check(f"{name} status", shown["status"], str(case["status"]))
                times.append(shown["milliseconds"])
                runs += 1
            print(f"browser_test: {runs} runs of the table through the query string")

            # The worked examples, through the form.
            driver.get(f"{origin}/index.html")
            for number, (name, values, command) in enumerate(WORKED_EXAMPLES):
                fill_form(driver, values)
                # Enter in a field computes as the button does.
                if number % 2 == 0:
                    driver.find_element(By.ID, "compute").click()
                else:
                    driver.find_element(By.ID, "piston").send_keys(Keys.ENTER)
                shown = page_result(driver)
                check(f"form {name} command", shown["command"], command)
                check(f"form {name} standard output", shown["stdout"], cases[name]["out"])
                check(f"form {name} standard error", shown["stderr"], "")
                check(f"form {name} status", shown["status"], "0")
                if "Bore" not in shown["drawing"] or "Piston" not in shown["drawing"]:
                    failures.append(f"form {name}: the drawing has no labels: {shown['drawing']!r}")
                times.append(shown["milliseconds"])
                if name == SCREENSHOT_OF:
                    driver.save_screenshot(screenshot)
                    print(f"browser_test: screenshot of {command} in {screenshot}")

            # One field filled: the error line, shown in the drawing too.
            fill_form(driver, {"piston": ("3", "in")})
            driver.find_element(By.ID, "compute").click()
            shown = page_result(driver)
            error = "Error: Enter any 2 of the 3 dimensions!\n"
            check("one field command", shown["command"], "pistfit -p 3")
            check("one field standard output", shown["stdout"], "")
            check("one field standard error", shown["stderr"], error)
            check("one field status", shown["status"], "1")
            if error.strip() not in shown["drawing"]:
                failures.append(f"one field: the drawing does not show the error: {shown['drawing']!r}")

            # Nothing was asked of any other host.
            elsewhere = driver.execute_script(
                "return performance.getEntriesByType('resource').map((e) => e.name)"
                ".filter((url) => !url.startsWith(arguments[0]))", origin)
            check("requests to other hosts", elsewhere, [])
        finally:
            driver.quit()
            server.shutdown()

    size = sum(os.path.getsize(os.path.join(site, f)) for f in os.listdir(site))
    print(f"browser_test: the site is {size} bytes; a run in the page takes "
          f"{statistics.median(times):.1f} ms (median of {len(times)}), "
          f"{max(times):.1f} ms at the most, the first with the module's compilation")
    for failure in failures:
        print("FAILED:", failure)
    if failures:
        sys.exit(f"browser_test: {len(failures)} failures")
    print("browser_test: ok")


if __name__ == "__main__":
    main()
