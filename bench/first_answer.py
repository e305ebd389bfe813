#!/usr/bin/python3
"""How soon a link with arguments shows its answer on a slow link, and what
Lighthouse makes of the page.

Serves the built site on 127.0.0.1 as static hosts serve it, compressed (the
gzip copy beside each file, when the browser accepts gzip) or not, and opens
index.html?arg=-m&arg=-b&arg=76.2&arg=-c&arg=0.05 and the same on
pistfit.html in a cold Chromium profile with Chromium's network emulation
(150 ms latency, 1.6 Mb/s down, 750 kb/s up). A run's time is from
navigation start to the moment the page has shown the program's whole
answer (its exit status is written last). Each figure is the median of a
few runs, each in a fresh profile. Then Lighthouse (bench/node_modules, from
`npm ci --prefix bench`; mobile, its own simulated throttling) on the
compressed server: the four category scores, the layout shift and every
audit that is not passed.

Usage: /usr/bin/python3 bench/first_answer.py [SITE_DIR] [--runs N] [--no-lighthouse]
(SITE_DIR defaults to build/wasm/site.)
"""

import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CHROMIUM = os.environ.get("CHROME_PATH", "/usr/bin/chromium")
CHROMEDRIVER = os.environ.get("PISTFIT_CHROMEDRIVER", "/usr/bin/chromedriver")
LIGHTHOUSE = os.path.join(HERE, "node_modules", ".bin", "lighthouse")

ARGS = ["-m", "-b", "76.2", "-c", "0.05"]
PAGES = ["index.html", "pistfit.html"]
# A page's time may be at most this many times its floor: the latencies
# it must wait for, one for pistfit.html and two for index.html (the page,
# then what it loads, all at once), and its bytes at the link's bandwidth.
TARGET_OVER_FLOOR = 1.1
LATENCIES = {"index.html": 2, "pistfit.html": 1}
CONDITIONS = {"offline": False, "latency": 150,
              "downloadThroughput": 1.6e6 / 8, "uploadThroughput": 0.75e6 / 8}
CHROMIUM_FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update",
                  "--disable-sync"]
if hasattr(os, "geteuid") and os.geteuid() == 0:
    CHROMIUM_FLAGS.append("--no-sandbox")

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
         ".css": "text/css; charset=utf-8", ".wasm": "application/wasm",
         ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json"}

# From the page's first moment: the time its exit status is first written,
# which the page does once the answer is shown.
RECORD_ANSWER = """
new MutationObserver((changes, observer) => {
  const status = document.getElementById('status');
  if (status && status.textContent !== '') {
    window.benchAnswerAt = performance.now();
    observer.disconnect();
  }
}).observe(document, {childList: true, subtree: true, characterData: true});
"""


class StaticServer:
    """The site as a static host serves it, keeping connections open; with
    `compressed`, a file's .gz copy whenever the request accepts gzip."""

    def __init__(self, site, compressed):
        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def do_GET(self):
                path = urllib.parse.urlsplit(self.path).path
                name = path.lstrip("/") or "index.html"
                full = os.path.join(site, name)
                if "/" in name or name.endswith(".gz") or not os.path.isfile(full):
                    self.answer(404, "text/plain; charset=utf-8", b"not found\n", {})
                    return
                headers = {"Vary": "Accept-Encoding"}
                accepts = self.headers.get("Accept-Encoding", "")
                if compressed and "gzip" in accepts and os.path.isfile(full + ".gz"):
                    full += ".gz"
                    headers["Content-Encoding"] = "gzip"
                with open(full, "rb") as f:
                    body = f.read()
                self.answer(200, TYPES.get(os.path.splitext(name)[1], "application/octet-stream"), body,
                            headers)

            def answer(self, status, content_type, body, headers):
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(body)))
                for key, value in headers.items():
                    self.send_header(key, value)
                self.end_headers()
                self.wfile.write(body)

        class Server(ThreadingHTTPServer):
            daemon_threads = True

            def handle_error(self, request, client_address):
                if not isinstance(sys.exc_info()[1], ConnectionError):
                    super().handle_error(request, client_address)

        self.httpd = Server(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.origin = f"http://127.0.0.1:{self.httpd.server_address[1]}"

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def link(origin, page):
    return f"{origin}/{page}?" + urllib.parse.urlencode([("arg", arg) for arg in ARGS])


def first_answer(origin, page):
    """Milliseconds from navigation start to the answer, in a cold profile."""
    with tempfile.TemporaryDirectory(prefix="pistfit-bench-") as profile:
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in CHROMIUM_FLAGS + [f"--user-data-dir={profile}"]:
            options.add_argument(flag)
        driver = webdriver.Chrome(service=Service(executable_path=CHROMEDRIVER), options=options)
        try:
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                   {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True})
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": RECORD_ANSWER})
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.emulateNetworkConditions", CONDITIONS)
            driver.get(link(origin, page))
            WebDriverWait(driver, 60).until(lambda d: d.execute_script("return window.benchAnswerAt"))
            return driver.execute_script("return window.benchAnswerAt")
        finally:
            driver.quit()


def measure(site, runs):
    """{(page, compressed): [milliseconds, ...]}"""
    times = {}
    for compressed in (True, False):
        server = StaticServer(site, compressed)
        try:
            for page in PAGES:
                times[(page, compressed)] = [first_answer(server.origin, page) for _ in range(runs)]
        finally:
            server.stop()
    return times


# What index.html waits for before its answer: the files its head names.
WAITED_FOR = re.compile(r'<(?:link rel="(?:stylesheet|preload|modulepreload)"|script)[^>]* (?:href|src)="([^"]+)"')


def answer_files(site, page):
    """The page and every file it waits for before its first answer."""
    with open(os.path.join(site, page), encoding="utf-8") as f:
        head = f.read().split("</head>")[0]
    return [page] + [name for name in WAITED_FOR.findall(head) if not name.startswith("data:")]


def answer_bytes(site, page, compressed):
    suffix = ".gz" if compressed else ""
    return sum(os.path.getsize(os.path.join(site, name + suffix)) for name in answer_files(site, page))


def floor_milliseconds(site, page, compressed):
    """The least a first answer can take on the emulated link."""
    return LATENCIES[page] * CONDITIONS["latency"] + \
        1000 * answer_bytes(site, page, compressed) / CONDITIONS["downloadThroughput"]


def site_bytes(site):
    """Bytes of what a first visit of each page fetches, raw and gzip."""
    # The files the worker lists, and itself: a build folder may hold others
    # left from earlier builds.
    with open(os.path.join(site, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    listed = json.loads(re.search(r"const FILES = (\{.*?\});", worker, re.S).group(1))
    names = sorted(n for n in listed if n != "./" and n != "pistfit.html") + ["sw.js"]
    size = lambda name: os.path.getsize(os.path.join(site, name))
    return {"the site but pistfit.html": (sum(size(n) for n in names), sum(size(n + ".gz") for n in names)),
            "pistfit.html": (size("pistfit.html"), size("pistfit.html.gz"))}


def lighthouse(url):
    """Lighthouse's report of a page, as its JSON."""
    if not os.access(LIGHTHOUSE, os.X_OK):
        sys.exit(f"first_answer: {LIGHTHOUSE} is missing: run npm ci --prefix bench")
    with tempfile.TemporaryDirectory(prefix="pistfit-lighthouse-") as scratch:
        report = os.path.join(scratch, "report.json")
        flags = " ".join(CHROMIUM_FLAGS + [f"--user-data-dir={os.path.join(scratch, 'profile')}"])
        subprocess.run([LIGHTHOUSE, url, "--output=json", f"--output-path={report}", "--quiet",
                        "--only-categories=performance,accessibility,best-practices,seo",
                        f"--chrome-flags={flags}"],
                       check=True, env=dict(os.environ, CHROME_PATH=CHROMIUM))
        with open(report, encoding="utf-8") as f:
            return json.load(f)


def not_passed(report):
    """Every scored audit below a full score: (id, score, what it found)."""
    found = []
    for audit_id, audit in sorted(report["audits"].items()):
        if audit.get("scoreDisplayMode") in ("binary", "numeric", "metricSavings") and \
                audit.get("score") is not None and audit["score"] < 1:
            found.append((audit_id, audit["score"], audit.get("displayValue", "")))
    return found


def print_lighthouse(page, report):
    scores = {key: category["score"] for key, category in report["categories"].items()}
    print(f"Lighthouse {report['lighthouseVersion']}, {page} served compressed, mobile:")
    for key in ("performance", "accessibility", "best-practices", "seo"):
        score = scores.get(key)
        print(f"  {key:<16} {'-' if score is None else round(score * 100):>4}")
    metrics = report["audits"]
    for audit_id in ("first-contentful-paint", "largest-contentful-paint", "total-blocking-time",
                     "cumulative-layout-shift", "speed-index"):
        print(f"  {audit_id:<26} {metrics[audit_id].get('displayValue', '')}")
    for item in metrics["layout-shifts"].get("details", {}).get("items", []):
        print(f"  layout shift {item['score']:.3f}: {item['node'].get('selector', '?')}")
    failing = not_passed(report)
    print("  audits not passed:" + ("" if failing else " none"))
    for audit_id, score, shown in failing:
        print(f"    {audit_id} (score {score}){': ' + shown if shown else ''}")
    return all(scores.get(key) == 1 for key in ("performance", "accessibility", "best-practices", "seo")) \
        and metrics["cumulative-layout-shift"]["numericValue"] == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("site", nargs="?", default=os.path.join(ROOT, "build", "wasm", "site"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--no-lighthouse", action="store_true")
    options = parser.parse_args()
    for tool in (CHROMIUM, CHROMEDRIVER):
        if not os.access(tool, os.X_OK):
            sys.exit(f"first_answer: {tool} is needed and missing")

    for what, (raw, packed) in site_bytes(options.site).items():
        print(f"{what}: {raw:,} bytes, {packed:,} gzip")
    for page in PAGES:
        files = answer_files(options.site, page)
        print(f"before the first answer of {page} ({', '.join(files)}): "
              f"{answer_bytes(options.site, page, False):,} bytes, "
              f"{answer_bytes(options.site, page, True):,} gzip")
    times = measure(options.site, options.runs)
    print(f"first answer of a ?arg= link, 150 ms, 1.6 Mb/s down, 750 kb/s up, cold profile, "
          f"median of {options.runs} (each run in ms):")
    met = True
    for (page, compressed), runs in times.items():
        median = statistics.median(runs)
        floor = floor_milliseconds(options.site, page, compressed)
        ok = median <= TARGET_OVER_FLOOR * floor
        met = met and ok
        print(f"  {page:<13} {'compressed' if compressed else 'uncompressed':<13} {median:7.0f} ms  "
              f"floor {floor:5.0f} ms, {median / floor:.2f} of it, target {TARGET_OVER_FLOOR} "
              f"{'met' if ok else 'MISSED'}  ({', '.join(f'{t:.0f}' for t in runs)})")

    if not options.no_lighthouse:
        server = StaticServer(options.site, True)
        try:
            for page in PAGES:
                met = print_lighthouse(page, lighthouse(link(server.origin, page))) and met
        finally:
            server.stop()
    print("targets met" if met else "targets missed")


if __name__ == "__main__":
    main()
