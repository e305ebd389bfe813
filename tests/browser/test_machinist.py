#!/usr/bin/python3
"""The sheet for the machinist: which piston grades fit each bore against
the band, the hone-to and bore-to sizes of each piston, the bore-to card
printed alone on one page, the engine's summary, and the warning on a
measuring temperature away from 20 °C."""

import base64
import re
import urllib.parse
from decimal import Decimal

import support
from support import By
from selenium.webdriver.common.print_page_options import PrintOptions

GRADES = "1 79.965 79.975\n2 79.975 79.985\n3 79.985 79.995"
BAND = ("0.025", "0.045", "mm")
PAPERS = {"A4": (21.0, 29.7), "Letter": (21.59, 27.94)}


def grade_fit(bore, smallest, largest):
    """The reference: whole, part or none, from exact decimals."""
    low, high = Decimal(BAND[0]), Decimal(BAND[1])
    tightest, loosest = Decimal(bore) - Decimal(largest), Decimal(bore) - Decimal(smallest)
    if low <= tightest and loosest <= high:
        return "whole"
    if loosest < low or tightest > high:
        return "none"
    return "part"


def address(rows, band=BAND, target="0.035", allowance="0.02"):
    pairs = [("units", "mm,mm,mm"), ("band-min", band[0]), ("band-max", band[1]), ("band-unit", band[2]),
             ("grades", GRADES), ("grades-unit", "mm"), ("target-clearance", target), ("hone-allowance", allowance),
             ("engine", "Four 1.6")]
    for n, (piston, bore) in enumerate(rows, 1):
        pairs += [("cylinder", f"C{n}"), ("piston", piston), ("bore", bore), ("clearance", ""), ("piston-id", f"P{n}")]
    return urllib.parse.urlencode(pairs)


ROWS = [("79.970", "80.010"), ("79.980", "80.000"), ("79.990", "80.030"), ("79.975", "80.020"), ("79.985", "")]


def row_text(driver, index, selector):
    return support.sheet_rows(driver)[index].find_element(By.CSS_SELECTOR, selector).text


class Machinist(support.PageTest):
    def test_grades_against_a_reference(self):
        self.open(address(ROWS))
        support.sheet_state(self.driver)
        grades = [line.split() for line in GRADES.split("\n")]
        for index, (_, bore) in enumerate(ROWS):
            words = row_text(self.driver, index, ".grades")
            if not bore:
                self.assertEqual(words, "", "a row without a bore: no grades")
                continue
            fits = {name: grade_fit(bore, low, high) for name, low, high in grades}
            whole = [name for name, fit in fits.items() if fit == "whole"]
            part = [name for name, fit in fits.items() if fit == "part"]
            what = f"bore {bore}: {fits}, shown {words!r}"
            for name in whole + part:
                self.assertIn(name, words, what)
            for name, fit in fits.items():
                if fit == "none":
                    self.assertNotRegex(words, rf"\b{name}\b", what)
            if whole and part:
                self.assertLess(words.index(whole[0]), words.index(part[0]), f"{what}: whole grades first")

    def test_hone_to_and_bore_to(self):
        # The target and the allowance are in the band's unit, here µm.
        self.open(address(ROWS, band=("25", "45", "um"), target="35", allowance="20"))
        support.sheet_state(self.driver)
        for index, (piston, _) in enumerate(ROWS):
            hone = support.report_values(support.run_native(["-m", "-p", piston, "-c", "0.035"])["out"])["bore"]
            bore = support.report_values(support.run_native(["-m", "-b", hone[1], "-c", "0.02"])["out"])["piston"]
            self.assertIn(hone[1] + " mm", row_text(self.driver, index, ".hone-to"), f"piston {piston}: hone to")
            self.assertIn(bore[1] + " mm", row_text(self.driver, index, ".bore-to"), f"piston {piston}: bore to")

    def test_the_bore_to_card_prints_alone(self):
        self.open(address(ROWS))
        support.sheet_state(self.driver)
        self.driver.execute_script("window.print = () => {};")
        self.driver.find_element(By.ID, "bore-to-print").click()
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: d.execute_script("return document.body.classList.contains('print-bore-to')"))
        support.color_scheme(self.driver, "light", media="print")
        try:
            card = self.driver.execute_script("""
                const shown = (e) => e.getClientRects().length > 0;
                const small = [...document.querySelectorAll('body *')].filter((e) => shown(e) &&
                    [...e.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim()) &&
                    parseFloat(getComputedStyle(e).fontSize) < 12).map((e) => e.textContent.slice(0, 30));
                return {text: document.body.innerText, small};""")
        finally:
            support.color_scheme(self.driver, "light")
        for text in ("Four 1.6", "C1", "P1", "0.035", "0.02", "Bore to", "Hone to"):
            self.assertIn(text, card["text"], f"the card: {text}")
        self.assertNotIn("Build sheet", card["text"], "the card prints alone")
        self.assertEqual(card["small"], [], "no text under 9 pt")
        for paper, (width, height) in PAPERS.items():
            options = PrintOptions()
            options.page_width, options.page_height = width, height
            pdf = base64.b64decode(self.driver.print_page(options))
            self.assertEqual(len(re.findall(rb"/Type\s*/Page(?![a-z])", pdf)), 1, f"the card on {paper}: pages")

    def test_a_match_records_which_piston_went_where(self):
        self.open()
        for box, text in (("match-bores", "80.010\n80.030\n80.000"), ("match-pistons", "P1 79.970\n79.990\nP3 79,980")):
            element = self.driver.find_element(By.ID, box)
            element.clear()
            element.send_keys(text)
        support.Select(self.driver.find_element(By.ID, "match-unit")).select_by_value("mm")
        self.driver.find_element(By.ID, "match-run").click()
        problems = self.driver.find_element(By.ID, "match-problems")
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: problems.text)
        fix = problems.find_element(By.CSS_SELECTOR, ".fix")
        self.assertEqual(fix.text, "Use P3 79.980", "a line with an ID: its fix keeps the ID")
        fix.click()
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: len(support.sheet_rows(d)) == 3)
        rows = support.sheet_state(self.driver)
        ids = [r.find_element(By.NAME, "piston-id").get_property("value") for r in support.sheet_rows(self.driver)]
        # Largest piston to largest bore: 80.030 gets 79.990 (line 2), 80.010 gets P3, 80.000 gets P1.
        self.assertEqual(list(zip([r["inputs"]["piston"] for r in rows], ids)),
                         [("79.980", "P3"), ("79.990", "line 2"), ("79.970", "P1")], "each cylinder's piston and its ID")

    def test_summary_and_temperature(self):
        self.open(address(ROWS))
        support.sheet_state(self.driver)
        summary = self.driver.find_element(By.ID, "summary").text
        bores = sorted((Decimal(bore), bore) for _, bore in ROWS if bore)
        spread = support.report_values(support.run_native(["-m", "-b", bores[-1][1], "-p", bores[0][1]])["out"])
        self.assertIn(spread["clearance"][1], summary, f"the bores' spread in the summary: {summary!r}")
        # One row edited: the summary follows.
        box = support.sheet_rows(self.driver)[0].find_element(By.NAME, "bore")
        box.clear()
        box.send_keys("80.050")
        spread = support.report_values(support.run_native(["-m", "-b", "80.050", "-p", bores[0][1]])["out"])
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: spread["clearance"][1] in d.find_element(By.ID, "summary").text,
            f"the summary after an edit: the spread {spread['clearance'][1]}")
        self.driver.find_element(By.ID, "temperature-block").send_keys("27")
        note = self.driver.find_element(By.ID, "temperature-note")
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: note.text)
        self.assertIn("aluminium", note.text, "a warm block: why it matters")
        self.driver.find_element(By.ID, "temperature-block").clear()
        self.driver.find_element(By.ID, "temperature-block").send_keys("20")
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: not note.text)


if __name__ == "__main__":
    support.main()
