#!/usr/bin/python3
"""Printing: one result as one card, a sheet of 16 cylinders with its
header on one A4 and one Letter page, a sheet of four cylinders with their
readings on at most two pages, none of them under a third full, no text
under 9 pt, no raw output unless a row's details are open, and no box with
a grip to resize it.

How full each page is, and what it says, are read from the PDF by
pdftoppm and pdftotext (Debian package poppler-utils); without them those
checks are skipped, unless CI=true, where they fail."""

import base64
import glob
import os
import re
import shutil
import subprocess
import tempfile
import urllib.parse

import support
from support import By

from selenium.webdriver.common.print_page_options import PrintOptions

PAPERS = {"A4": (21.0, 29.7), "Letter": (21.59, 27.94)}

# Four cylinders measured as the manuals measure them, each with its six
# readings, under a header with every part a sheet of readings has.
READINGS = {"1t": "101.612", "1p": "101.603", "2t": "101.608", "2p": "101.600",
            "3t": "101.601", "3p": "101.598"}
FOUR_WITH_READINGS = [
    ("units", "mm,mm,mm"), ("engine", "Four 1.6, bored 0.5 over"), ("date", "2024-05-01"),
    ("measured-by", "J. Smith"), ("taper-max", "0.01"), ("out-of-round-max", "0.01"), ("limits-unit", "mm"),
    ("grades", "1 101.540 101.550\n2 101.550 101.560\n3 101.560 101.570"), ("grades-unit", "mm"),
    ("target-clearance", "0.035"), ("hone-allowance", "0.02"),
    ("band-min", "0.025"), ("band-max", "0.045"), ("band-unit", "mm"),
] + [pair for n in range(1, 5) for pair in (("cylinder", str(n)), ("piston", f"101.5{n}5"), ("bore", ""),
                                            ("clearance", ""), ("piston-id", f"P{n}"))] \
  + [(f"r{n}-{key}", text) for n in range(1, 5) for key, text in READINGS.items()]
# The same bores read with a dial from a master: each reading prints as
# typed with its size under it, the same sizes as READINGS.
DEVIATIONS = {"1t": "+0.012", "1p": "0.003", "2t": "0.008", "2p": "0", "3t": "0.001", "3p": "-0.002"}
FOUR_WITH_DEVIATIONS = [pair for pair in FOUR_WITH_READINGS if not pair[0].startswith("r")] \
  + [("reading-mode", "deviation"), ("master", "101.600")] \
  + [(f"r{n}-{key}", text) for n in range(1, 5) for key, text in DEVIATIONS.items()]

# How far down, as a share of its height, a page must be filled at least:
# one whose lowest mark is higher leaves most of its paper blank.
LEAST_FULL = 1 / 3

# A pixel darker than this is a mark on the page: text, a rule, a border.
INK = 200


def poppler(tool):
    path = shutil.which(tool)
    if path is None:
        raise FileNotFoundError(f"{tool} is missing (Debian package poppler-utils)")
    return path


def pdf_text(pdf):
    return subprocess.run([poppler("pdftotext"), "-layout", pdf, "-"], check=True,
                          capture_output=True).stdout.decode("utf-8")


def page_fullness(pdf):
    """How far down each page of the PDF its lowest mark is, as a share of
    the page's height."""
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([poppler("pdftoppm"), "-r", "50", "-gray", pdf, os.path.join(folder, "page")], check=True)
        shares = []
        for image in sorted(glob.glob(os.path.join(folder, "page-*.pgm")),
                            key=lambda path: int(re.search(r"-(\d+)\.pgm$", path).group(1))):
            with open(image, "rb") as f:
                data = f.read()
            header = re.match(rb"P5\s+(\d+)\s+(\d+)\s+\d+\s", data)
            width, height = int(header.group(1)), int(header.group(2))
            pixels = data[header.end():]
            lowest = max((y for y in range(height) if min(pixels[y * width:(y + 1) * width]) < INK), default=-1)
            shares.append((lowest + 1) / height)
        return shares

# Text under print media: the smallest font of visible text, and whether
# anything shown is raw output or a button.
PRINTED = """
    const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    const small = [];
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const parent = node.parentElement;
        if (!node.textContent.trim() || !shown(parent)) continue;
        const size = parseFloat(getComputedStyle(parent).fontSize);
        if (size < 12) small.push(size + 'px: ' + node.textContent.trim().slice(0, 30));
    }
    return {small,
            raw: [...document.querySelectorAll('#stdout, #stderr, .report, .message')].filter(shown)
                .filter((e) => e.textContent.trim()).map((e) => e.id || e.className),
            buttons: [...document.querySelectorAll('button')].filter(shown).map((b) => b.id || b.textContent),
            textareas: document.querySelectorAll('textarea').length,
            grips: [...document.querySelectorAll('textarea')].filter((t) => getComputedStyle(t).resize !== 'none')
                .map((t) => t.id),
            emptyRows: [...document.querySelectorAll('#sheet tbody tr')].filter(shown)
                .filter((r) => [...r.querySelectorAll('input')].every((i) => i.value === '')).length,
            text: document.body.innerText + ' ' + [...document.querySelectorAll('input, textarea')]
                .filter(shown).map((i) => i.value).join(' ')};"""


class Printing(support.PageTest):
    def printed(self):
        support.color_scheme(self.driver, "light", media="print")
        try:
            return self.driver.execute_script(PRINTED)
        finally:
            support.color_scheme(self.driver, "light")

    def print_pdf(self, name, paper):
        """The page printed to PDF on the paper: its file, and its count of pages."""
        width, height = PAPERS[paper]
        options = PrintOptions()
        options.page_width = width
        options.page_height = height
        options.shrink_to_fit = False
        pdf = base64.b64decode(self.driver.print_page(options))
        path = os.path.join(support.out_dir(), f"{name}-{paper}.pdf")
        with open(path, "wb") as f:
            f.write(pdf)
        return path, len(re.findall(rb"/Type\s*/Page(?![a-z])", pdf))

    def pages(self, name, paper):
        return self.print_pdf(name, paper)[1]

    def read_pdf(self, read, pdf):
        """read(pdf), by a tool of poppler-utils."""
        try:
            return read(pdf)
        except FileNotFoundError as missing:
            if os.environ.get("CI") == "true":
                self.fail(str(missing))
            self.skipTest(str(missing))

    def test_one_result_as_one_card(self):
        self.open()
        support.compute_form(self.driver, {"piston": ("3", "in"), "clearance": ("0.003", "in")},
                             band=("2", "4", "thou"))
        printed = self.printed()
        self.assertEqual(printed["raw"], [], "one result printed: no raw output")
        self.assertEqual(printed["buttons"], [], "one result printed: no buttons")
        self.assertEqual(printed["emptyRows"], 0, "one result printed: no empty sheet")
        for text in ("3.0030 in.", "76.2762 mm"):
            self.assertIn(text, printed["text"], "one result printed: the answer")
        self.assertEqual(printed["small"], [], "one result printed: text under 9 pt")
        for paper in PAPERS:
            self.assertEqual(self.pages("result", paper), 1, f"one result printed on {paper}: pages")

    def test_sixteen_rows_and_the_header_on_one_page(self):
        rows = [{"bore": "4.0000", "clearance": "0.0025 in"}] * 15 + [{"bore": "3,003", "piston": "3"}]
        self.open(support.sheet_address(rows))
        support.set_band(self.driver, support.SHEET_BAND, prefix="sheet-band")
        self.driver.find_element(By.ID, "engine").send_keys("Red 350, bored .030 over")
        support.compute_sheet(self.driver)
        printed = self.printed()
        self.assertIn("Red 350, bored .030 over", printed["text"], "16 rows printed: the engine header")
        self.assertEqual(printed["raw"], [], "16 rows printed: no raw output with the details closed")
        self.assertEqual(printed["buttons"], [], "16 rows printed: no buttons")
        self.assertEqual(printed["small"], [], "16 rows printed: text under 9 pt")
        self.assertNotIn("…", printed["text"], "16 rows printed: nothing cut off")
        for paper in PAPERS:
            self.assertEqual(self.pages("sheet-16", paper), 1, f"16 rows printed on {paper}: pages")
        # An open row's details print.
        self.driver.execute_script("const d = document.querySelector('#sheet tbody details.row-details'); if (d) d.open = true;")
        self.assertTrue(self.printed()["raw"], "16 rows printed, a row's details open: its output prints")

    def test_four_cylinders_with_readings_on_two_pages_at_most(self):
        # [what, the address, its name, what must print on each row: the
        # bottom pin reading as typed, and its size]
        cases = [("readings", FOUR_WITH_READINGS, [READINGS["3p"]]),
                 ("deviations", FOUR_WITH_DEVIATIONS, [DEVIATIONS["3p"], "101.5980"])]
        for what, address, pieces in cases:
            with self.subTest(what):
                self.print_four(what, address, pieces)

    def print_four(self, what, address, pieces):
        self.open(urllib.parse.urlencode(address))
        rows = support.sheet_state(self.driver)
        self.assertEqual([r["status"] for r in rows], ["0"] * 4, f"four rows of {what}: each row run")
        printed = self.printed()
        summary_end = self.driver.execute_script(
            "return document.getElementById('summary').innerText.trim().split('\\n').pop()")
        self.assertTrue(summary_end, f"four rows of {what}: a summary")
        self.assertEqual(printed["raw"], [], f"four rows of {what} printed: no raw output")
        self.assertEqual(printed["buttons"], [], f"four rows of {what} printed: no buttons")
        self.assertEqual(printed["small"], [], f"four rows of {what} printed: text under 9 pt")
        for paper in PAPERS:
            with self.subTest(paper=paper):
                pdf, count = self.print_pdf(f"sheet-4-{what}", paper)
                self.assertLessEqual(count, 2, f"four rows of {what} on {paper}: pages")
                shares = self.read_pdf(page_fullness, pdf)
                self.assertEqual(len(shares), count, f"four rows of {what} on {paper}: pages in the images")
                self.assertEqual([round(s, 2) for s in shares if s < LEAST_FULL], [],
                                 f"four rows of {what} on {paper}: pages under a third full, of {shares}")
                # Nothing cut off on the paper: every row's ID and its
                # readings' last, the bottom pin reading, and the summary's
                # last line, however its words wrap.
                text = self.read_pdf(pdf_text, pdf)
                for piece, times in [(f"P{n}", 1) for n in range(1, 5)] + [(piece, 4) for piece in pieces]:
                    self.assertGreaterEqual(len(re.findall(rf"(?<![\w.]){re.escape(piece)}(?!\w)", text)), times,
                                            f"four rows of {what} on {paper}: {piece} printed")
                self.assertIn("".join(summary_end.split()), "".join(text.split()),
                              f"four rows of {what} on {paper}: the summary printed to its end")

    def test_no_grip_to_resize_a_box_on_paper(self):
        self.open(urllib.parse.urlencode(FOUR_WITH_READINGS))
        support.sheet_state(self.driver)
        printed = self.printed()
        self.assertGreater(printed["textareas"], 0, "the page has boxes of several lines")
        self.assertEqual(printed["grips"], [], "printed: boxes with a grip to resize them")


if __name__ == "__main__":
    support.main()
