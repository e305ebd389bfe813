#!/usr/bin/python3
"""What a shop files outlasts a slip of the hand and a reload: each
destructive action's undo is offered again after a reload, until the next
edit forgets it; clearing takes the rows only; another tab's save of the
same engine is said at once, and never silently saved over; a change the
browser could not store is not undone by a reload."""

from selenium.common.exceptions import TimeoutException

import support
from support import By, WebDriverWait

# The third piston is typed with a decimal comma, for a fix to undo.
ROWS = [{"piston": "3", "clearance": "0.003"}, {"piston": "3.01", "bore": "3.0135"}, {"piston": "2,99", "clearance": "0.0025"}]


def field_values(driver, *ids):
    return [driver.find_element(By.ID, i).get_property("value") for i in ids]


class UndoAfterReload(support.PageTest):
    def reload(self):
        self.driver.refresh()
        support.wait_ready(self.driver)
        return self.driver.find_element(By.ID, "sheet-undo")

    def start(self):
        self.open(support.sheet_address(ROWS))
        self.driver.find_element(By.ID, "engine").send_keys("V8 rebuild")
        support.set_band(self.driver, ("2", "3", "thou"), prefix="sheet-band")
        return support.sheet_state(self.driver)

    def fix_all_of_two(self):
        """A second text with a decimal comma, and both fixed at once."""
        self.driver.find_element(By.ID, "temperature-block").send_keys("20,5")
        self.driver.find_element(By.ID, "sheet-fix-all").click()

    def test_each_destructive_action_is_undone_after_a_reload(self):
        # [what, the action, the undo's words]
        actions = [
            ("a clear", lambda: self.driver.find_element(By.ID, "sheet-clear").click(), "Undo the clear"),
            ("a removal", lambda: support.sheet_rows(self.driver)[1].find_element(By.CLASS_NAME, "remove-cylinder")
             .click(), "Undo the removal of cylinder 2"),
            ("a fix", lambda: self.driver.find_element(By.CSS_SELECTOR, "#sheet tbody .fix").click(),
             "Undo the fix of cylinder 3's piston (back to “2,99”)"),
            ("fix-all", lambda: self.driver.find_element(By.ID, "sheet-fix-all").click(), "Undo the fix"),
            ("fix-all of two", self.fix_all_of_two, "Undo the 2 fixes"),
        ]
        for what, act, words in actions:
            with self.subTest(what):
                before = self.start()
                act()
                support.sheet_state(self.driver)
                undo = self.reload()
                self.assertEqual((undo.is_displayed(), undo.text), (True, words), f"{what}: offered after a reload")
                undo.click()
                rows = support.sheet_state(self.driver)
                self.assertEqual([r["inputs"] for r in rows], [r["inputs"] for r in before], f"{what}: the rows back")
                self.assertEqual(field_values(self.driver, "engine", "sheet-band-min"), ["V8 rebuild", "2"],
                                 f"{what}: the header and band")
                self.assertFalse(self.reload().is_displayed(), f"{what}: an undo taken is gone after a reload")

    def test_an_engine_opened_again_offers_its_undo(self):
        self.start()
        self.driver.find_element(By.ID, "sheet-clear").click()
        support.sheet_state(self.driver)
        panel = self.driver.find_element(By.ID, "engines-panel")
        if panel.get_attribute("open") is None:
            panel.find_element(By.TAG_NAME, "summary").click()
        self.driver.find_element(By.ID, "engine-new").click()
        undo = self.driver.find_element(By.ID, "sheet-undo")
        self.assertFalse(undo.is_displayed(), "a new engine has no undo")
        item = next(li for li in self.driver.find_elements(By.CSS_SELECTOR, "#engines li")
                    if li.find_element(By.CLASS_NAME, "engine-title").text == "V8 rebuild")
        item.find_element(By.CLASS_NAME, "engine-open").click()
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: undo.is_displayed())
        self.assertEqual(undo.text, "Undo the clear", "the engine's own undo, offered again")

    def test_a_deleted_engine_is_put_back_after_a_reload(self):
        self.start()
        panel = self.driver.find_element(By.ID, "engines-panel")
        if panel.get_attribute("open") is None:
            panel.find_element(By.TAG_NAME, "summary").click()
        item = next(li for li in self.driver.find_elements(By.CSS_SELECTOR, "#engines li")
                    if li.find_element(By.CLASS_NAME, "engine-title").text == "V8 rebuild")
        item.find_element(By.CLASS_NAME, "engine-delete").click()
        undo = self.driver.find_element(By.ID, "engine-undo")
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: undo.is_displayed())
        self.reload()
        undo = self.driver.find_element(By.ID, "engine-undo")
        self.assertEqual(undo.get_attribute("textContent"), "Undo the delete of “V8 rebuild”", "offered after a reload")
        self.driver.execute_script("arguments[0].click()", undo)
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: field_values(d, "engine") == ["V8 rebuild"])
        self.reload()
        self.assertTrue(self.driver.find_element(By.ID, "engine-undo").get_property("hidden"), "taken once")

    def test_a_deleted_engine_beside_another_is_offered_back_after_a_reload(self):
        self.start()
        self.driver.find_element(By.CSS_SELECTOR, "#engines-panel summary").click()
        self.driver.find_element(By.ID, "engine-new").click()
        self.driver.find_element(By.ID, "engine").send_keys("Twin\t")
        item = next(li for li in self.driver.find_elements(By.CSS_SELECTOR, "#engines li")
                    if li.find_element(By.CLASS_NAME, "engine-title").text == "V8 rebuild")
        item.find_element(By.CLASS_NAME, "engine-delete").click()
        self.reload()
        undo = self.driver.find_element(By.ID, "engine-undo")
        self.assertEqual(undo.get_attribute("textContent"), "Undo the delete of “V8 rebuild”",
                         "offered after a reload, another engine kept beside it")
        self.driver.execute_script("arguments[0].click()", undo)
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: "V8 rebuild" in d.find_element(By.ID, "engines").get_attribute("textContent"))
        self.assertEqual(field_values(self.driver, "engine"), ["Twin"], "the open engine stays open")

    def test_an_undo_judges_the_form_again(self):
        # The band's "2,0" is no plain number, so the form has no verdict
        # until the fix; the fix undone takes the verdict back with it.
        self.open("arg=-p&arg=3&arg=-c&arg=0.0025&band-min=2,0&band-max=3&band-unit=thou")
        verdict = lambda d: d.execute_script(
            "const v = document.getElementById('verdict'); return v.getAttribute('data-verdict');")
        self.assertIsNone(verdict(self.driver), "a band not read: no verdict")
        self.driver.find_element(By.ID, "sheet-fix-all").click()
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: verdict(d) == "within", "the fix: a verdict")
        self.driver.find_element(By.ID, "sheet-undo").click()
        try:
            WebDriverWait(self.driver, support.WAIT_SECONDS, support.POLL_SECONDS).until(lambda d: verdict(d) is None)
        except TimeoutException:
            pass
        self.assertEqual((field_values(self.driver, "band-min"), verdict(self.driver)), (["2,0"], None),
                         "the fix undone: the band as typed, and no verdict")

    def test_a_clear_takes_the_rows_only_and_typing_forgets_its_undo(self):
        self.start()
        clear = self.driver.find_element(By.ID, "sheet-clear")
        add = self.driver.find_element(By.ID, "add-cylinder")
        tab_order = self.driver.execute_script("""
            return [...document.querySelectorAll('#sheet-form button')].map((b) => b.id);""")
        self.assertGreater(tab_order.index("sheet-clear") - tab_order.index("add-cylinder"), 1,
                           f"the clear is not beside Add a cylinder: {tab_order}")
        clear.click()
        support.sheet_state(self.driver)
        self.assertEqual(field_values(self.driver, "engine", "sheet-band-min", "sheet-band-max"),
                         ["V8 rebuild", "2", "3"], "the header and the band stay")
        self.assertEqual(len(support.sheet_rows(self.driver)), 1)
        self.driver.find_element(By.ID, "engine").send_keys(", block 2")
        self.assertFalse(self.driver.find_element(By.ID, "sheet-undo").is_displayed(), "typing forgets the undo")
        undo = self.reload()
        self.assertFalse(undo.is_displayed(), "and it stays forgotten after a reload")
        self.assertEqual(field_values(self.driver, "engine"), ["V8 rebuild, block 2"], "the typing kept")
        del add


class NotesKeepTheirLines(support.PageTest):
    def test_a_note_typed_on_lines_comes_back_on_them(self):
        self.open(support.sheet_address(ROWS))
        support.sheet_state(self.driver)
        note = support.sheet_rows(self.driver)[0].find_element(By.CLASS_NAME, "row-note")
        note.send_keys("ring land 2 cracked\nskirt scuffed")
        engine_note = self.driver.find_element(By.ID, "engine-note")
        engine_note.send_keys("Bores honed\nafter boring")
        engine_note.send_keys("\t")
        self.driver.refresh()
        support.wait_ready(self.driver)
        support.sheet_state(self.driver)
        self.assertEqual(support.sheet_rows(self.driver)[0].find_element(By.CLASS_NAME, "row-note")
                         .get_property("value"), "ring land 2 cracked\nskirt scuffed", "the row's note, whole")
        self.assertEqual(field_values(self.driver, "engine-note"), ["Bores honed\nafter boring"], "the engine's note")
        self.driver.execute_script("window.dispatchEvent(new Event('beforeprint'));")
        printed = support.printed_text(self.driver)
        self.assertIn("ring land 2 cracked\nskirt scuffed", printed, "printed on its lines")
        self.assertIn("Bores honed\nafter boring", printed)


class TwoTabs(support.PageTest):
    def test_another_tabs_save_is_said_and_never_silently_saved_over(self):
        self.open(support.sheet_address(ROWS))
        support.sheet_state(self.driver)
        first = self.driver.current_window_handle
        address = self.driver.current_url
        self.driver.switch_to.new_window("tab")
        second = self.driver.current_window_handle
        self.driver.get(address)
        support.wait_ready(self.driver)
        self.driver.find_element(By.ID, "engine").send_keys("from tab two")
        self.driver.find_element(By.ID, "engine").send_keys("\t")

        self.driver.switch_to.window(first)
        note = self.driver.find_element(By.ID, "other-tab-note")
        WebDriverWait(self.driver, 1, 0.05).until(lambda d: note.text, "said within a second")
        self.assertIn("Another tab saved a newer version of this engine", note.text)
        # Typing here first: saved, but said, with the other tab's version to load.
        self.driver.find_element(By.ID, "engine-note").send_keys("tab one's note")
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: "saved over a newer save of this engine from another tab" in note.text)
        note.find_element(By.TAG_NAME, "button").click()
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: field_values(d, "engine") == ["from tab two"])
        undo = self.driver.find_element(By.ID, "sheet-undo")
        self.assertEqual(undo.text, "Undo loading the other tab's version")
        undo.click()
        self.assertEqual(field_values(self.driver, "engine-note"), ["tab one's note"], "this tab's typing back")
        self.driver.switch_to.window(second)
        self.driver.close()
        self.driver.switch_to.window(first)


# Longer than the room the filler leaves, so that its save cannot fit.
NEW_NAME = "Small-block V8, bored .030 over, second rebuild for the club racer, May"


class FailedSave(support.PageTest):
    fresh_origin = True

    def test_a_reload_after_a_failed_save_keeps_the_change(self):
        self.open(support.sheet_address(ROWS))
        self.driver.find_element(By.ID, "engine").send_keys("Old name")
        self.driver.find_element(By.ID, "engine").send_keys("\t")
        support.sheet_state(self.driver)
        # Storage filled to its quota with a stranger's data.
        self.driver.execute_script("""
            let chunk = 'x'.repeat(1 << 20);
            for (let i = 0; ; i++) {
                try { localStorage.setItem('filler-' + i, chunk); }
                catch (e) { if (chunk.length < 64) break; chunk = chunk.slice(chunk.length / 2); }
            }""")
        box = self.driver.find_element(By.ID, "engine")
        box.clear()
        box.send_keys(NEW_NAME)
        box.send_keys("\t")
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: "full" in d.find_element(By.ID, "storage-note").text)
        self.driver.refresh()
        support.wait_ready(self.driver)
        self.assertEqual(field_values(self.driver, "engine"), [NEW_NAME], "the change the address held")
        self.assertIn("could not be saved in the browser", self.driver.find_element(By.ID, "link-note").text)
        self.driver.execute_script("Object.keys(localStorage).filter((k) => k.startsWith('filler-'))"
                                   ".forEach((k) => localStorage.removeItem(k));")


if __name__ == "__main__":
    support.main()
