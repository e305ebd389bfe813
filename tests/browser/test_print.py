#!/usr/bin/python3
"""Printing: one result as one card, and a sheet of 16 cylinders with its
header on one A4 and one Letter page, no text under 9 pt, no raw output
unless a row's details are open."""

import base64
import os
import re

import support
from support import By

from selenium.webdriver.common.print_page_options import PrintOptions

PAPERS = {"A4": (21.0, 29.7), "Letter": (21.59, 27.94)}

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

    def pages(self, name, paper):
        width, height = PAPERS[paper]
        options = PrintOptions()
        options.page_width = width
        options.page_height = height
        options.shrink_to_fit = False
        pdf = base64.b64decode(self.driver.print_page(options))
        with open(os.path.join(support.out_dir(), f"{name}-{paper}.pdf"), "wb") as f:
            f.write(pdf)
        return len(re.findall(rb"/Type\s*/Page(?![a-z])", pdf))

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


if __name__ == "__main__":
    support.main()
