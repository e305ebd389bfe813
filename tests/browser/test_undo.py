#!/usr/bin/python3
"""The sheet's undo never drops what was typed after it: after a clear, a
key typed into any part of the engine (the form, either band, the header,
a row, a setting, the match) takes the undo away and keeps the typing,
through a reload too."""

import support
from support import By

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


class UndoAfterTyping(support.PageTest):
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


if __name__ == "__main__":
    support.main()
