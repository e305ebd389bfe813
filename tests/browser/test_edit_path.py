#!/usr/bin/python3
"""What every edit does besides its change. The sheet's undo never drops
what was typed after it: after a clear, a key typed into any part of the
engine (the form, either band, the header, a row, a setting, the match)
takes the undo away and keeps the typing, through a reload too. Opening a
kept engine is no edit of it: it is not saved again."""

import json
import os
import shutil
import tempfile

import support
from support import By, WebDriverWait

ROWS = [{"piston": "3", "clearance": "0.003"}, {"bore": "4", "piston": "3.996"}]
# Each field typed into after the clear: its element, found by a script,
# and the text typed.
TYPED_AFTER = [
    ("the form's piston", "return document.getElementById('piston')", "2.5"),
    ("the form's band", "return document.getElementById('band-min')", "0.001"),
    ("the sheet's band", "return document.getElementById('sheet-band-max')", "0.002"),
    ("the engine's name", "return document.getElementById('engine')", "V8"),
    ("a row's piston", "return document.querySelector('#sheet tbody input[name=\"piston\"]')", "3.001"),
    ("the taper limit", "return document.getElementById('taper-max')", "0.5"),
    ("the match's bores", "return document.getElementById('match-bores')", "3.002"),
]


class EditPath(support.PageTest):
    def test_typing_after_a_clear_takes_the_undo_away(self):
        for what, find, text in TYPED_AFTER:
            with self.subTest(what):
                self.open(support.sheet_address(ROWS))
                support.compute_sheet(self.driver)
                self.driver.find_element(By.ID, "sheet-clear").click()
                undo = self.driver.find_element(By.ID, "sheet-undo")
                self.assertEqual((undo.is_displayed(), undo.text), (True, "Undo the clear"), f"{what}: cleared")
                field = self.driver.execute_script("const e = (() => { " + find + " })(); e.scrollIntoView(); return e;")
                field.send_keys(text)
                # The undo goes with the key that was typed, not later.
                self.assertFalse(undo.is_displayed(), f"{what}: the undo taken away")
                self.assertEqual(field.get_attribute("value"), text, f"{what}: the typing stays")
                self.driver.refresh()
                support.wait_ready(self.driver)
                field = self.driver.execute_script(find)
                self.assertEqual(field.get_attribute("value"), text, f"{what}: the typing stays after a reload")
                self.assertFalse(self.driver.find_element(By.ID, "sheet-undo").is_displayed(),
                                 f"{what}: no undo after a reload")
        self.assertNoScriptFaults("typing after a clear")


    def test_opening_an_engine_does_not_save_it_again(self):
        self.open()
        self.driver.find_element(By.CSS_SELECTOR, "#engines-panel summary").click()
        for name, row in (("V8", ROWS[0]), ("Twin", ROWS[1])):
            if name != "V8":
                self.driver.find_element(By.ID, "engine-new").click()
                support.wait_ready(self.driver)
            field = self.driver.find_element(By.ID, "engine")
            field.send_keys(name)
            support.fill_sheet(self.driver, [row])
            support.sheet_state(self.driver)
        # A field left is kept at once: that save comes before the open.
        self.driver.execute_script("document.activeElement.blur()")
        before = self.saved_times()
        item = self.driver.find_element(By.CSS_SELECTOR, f"#engines li[data-engine='{before['V8'][0]}']")
        item.find_element(By.CLASS_NAME, "engine-open").click()
        support.sheet_state(self.driver)
        self.assertEqual(self.driver.find_element(By.ID, "engine").get_property("value"), "V8", "V8 opened")
        self.assertEqual(self.saved_times(), before, "the engines as they were saved")

    def test_a_band_typed_after_an_answer_judges_the_form_and_the_sheet(self):
        # Either band's fields, typed into after the answer, judge both
        # the form's answer and the sheet's row at once.
        for prefix in ("band", "sheet-band"):
            with self.subTest(prefix):
                self.open(support.sheet_address(ROWS[:1]))
                support.compute_form(self.driver, {"piston": ("3", "in"), "clearance": ("0.003", "in")})
                self.assertIsNone(support.sheet_state(self.driver)[0]["verdict"], f"{prefix}: no band, no verdict")
                support.set_band(self.driver, ("2", "4", "thou"), prefix=prefix)
                WebDriverWait(self.driver, support.WAIT_SECONDS, support.POLL_SECONDS).until(
                    lambda d: d.find_element(By.ID, "verdict").get_attribute("data-verdict") == "within",
                    f"{prefix}: the form's answer judged by the band")
                WebDriverWait(self.driver, support.WAIT_SECONDS, support.POLL_SECONDS).until(
                    lambda d: support.sheet_state(d)[0]["verdict"] == "within",
                    f"{prefix}: the sheet's row judged by the band")

    def saved_times(self):
        """{engine name: (id, time saved)} as stored."""
        stored = json.loads(self.driver.execute_script("return localStorage.getItem('pistfit-engines')"))
        return {e["record"]["sheet"]["header"]["engine"]: (e["id"], e["savedAt"]) for e in stored["engines"]}


class LaterWithheld(support.PageTest):
    """The site without the rest of the page, which loads after the first
    answer: the answer comes, and the sheet that cannot take typing says so."""

    # The server of each test serves the class's copy of the site.
    fresh_browser = True

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.scratch = tempfile.mkdtemp(prefix="pistfit-later-")
        cls.site = os.path.join(cls.scratch, "site")
        shutil.copytree(support.site_dir(), cls.site, ignore=shutil.ignore_patterns("later-*"))

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def test_the_answer_comes_and_the_sheet_says_it_cannot_be_typed_into(self):
        case = self.cases["BoreFromPistonAndClearance"]
        self.open(support.query(case["args"]))
        self.assertRun("without the rest of the page", support.page_result(self.driver), case)
        note = self.driver.find_element(By.ID, "later-note").text
        self.assertIn("could not be loaded, so it takes no typing yet", note, "the note on the rest of the page")
        self.assertTrue(self.driver.execute_script("return document.getElementById('sheet-form').inert"),
                        "the sheet takes no typing")


if __name__ == "__main__":
    support.main()
