#!/usr/bin/python3
"""Engines kept in the browser: every change saved at once (a note typed
just before a reload included), a plain visit opening the last engine, the
list of engines to open, start, duplicate and delete (with an undo), a link
opened as an engine of its own, the open engine's link copied, and storage
that is full, blocked or damaged said in words with nothing on the page
lost, an entry that cannot be read set aside."""

import json
import time
import urllib.parse

import support
from support import By, Keys, WebDriverWait

ROW = {"piston": "3", "clearance": "0.003"}
OTHER_ROW = {"bore": "4", "piston": "3.996"}


def type_into(element, text):
    element.clear()
    element.send_keys(text)


def engine_items(driver):
    """#engines as [(title, the rest of its line, whether it is open)]."""
    return driver.execute_script("""
        return [...document.querySelectorAll('#engines li')].map((li) => [
            li.querySelector('.engine-title').textContent, li.querySelector('.engine-when').textContent,
            li.getAttribute('aria-current') === 'true']);""")


class KeptAtOnce(support.PageTest):
    def test_a_plain_visit_opens_what_was_typed_last(self):
        self.open()
        support.fill_sheet(self.driver, [ROW])
        # Typed, and the page reloaded before the field is left.
        self.driver.find_element(By.ID, "engine-note").send_keys("rings gapped")
        self.open(keep_storage=True)
        rows = support.sheet_state(self.driver)
        self.assertEqual(rows[0]["inputs"], {f: ROW.get(f, "") for f in support.FIELDS}, "the row after a visit")
        self.assertEqual(rows[0]["report"], support.run_native(support.row_args(ROW))["out"], "and its run")
        self.assertEqual(self.driver.find_element(By.ID, "engine-note").get_property("value"), "rings gapped",
                         "the note typed just before the reload")

    def test_a_reload_opens_the_tabs_engine_though_its_address_lags(self):
        self.open()
        support.fill_sheet(self.driver, [ROW])
        # The address follows typing a few times a second; the engine at once.
        self.driver.find_element(By.ID, "engine-note").send_keys("rings gapped, 0.35 mm")
        self.driver.refresh()
        support.wait_ready(self.driver)
        self.assertEqual(self.driver.find_element(By.ID, "engine-note").get_property("value"),
                         "rings gapped, 0.35 mm", "the note typed just before the reload")
        self.assertEqual(len(engine_items(self.driver)), 1, "one engine, not another made from the address")

    def test_a_reload_that_comes_back_to_an_older_address_opens_the_tabs_engine(self):
        # The browser may take a reload before the page's latest address
        # reaches it, and so load the one before.
        self.open()
        support.fill_sheet(self.driver, [ROW])
        older = self.driver.current_url
        note = self.driver.find_element(By.ID, "engine-note")
        note.send_keys("rings gapped")
        note.send_keys("\t")
        self.assertNotEqual(self.driver.current_url, older, "the note is in the address once the field is left")
        self.driver.get(older)
        support.wait_ready(self.driver)
        self.assertEqual(self.driver.find_element(By.ID, "engine-note").get_property("value"), "rings gapped",
                         "the tab's engine, not the older address's")
        self.assertEqual(len(engine_items(self.driver)), 1, "one engine, not another made from the address")


    def test_a_new_tabs_plain_visit_opens_the_engine_changed_last(self):
        self.open()
        support.fill_sheet(self.driver, [ROW])
        panel = self.driver.find_element(By.ID, "engines-panel")
        panel.find_element(By.TAG_NAME, "summary").click()
        self.driver.find_element(By.ID, "engine-new").click()
        support.fill_sheet(self.driver, [OTHER_ROW])
        first = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        try:
            self.driver.get(f"{self.origin}/index.html")
            support.wait_ready(self.driver)
            self.assertEqual(support.sheet_state(self.driver)[0]["inputs"],
                             {f: OTHER_ROW.get(f, "") for f in support.FIELDS}, "a new tab: the engine changed last")
        finally:
            self.driver.close()
            self.driver.switch_to.window(first)

    def test_a_reload_after_many_addresses_opens_the_tabs_engine(self):
        # More addresses than the tab keeps, each written on its own, then
        # two keystrokes the address has not caught up with: the reload's
        # address is among the newest the tab wrote.
        self.open()
        support.fill_sheet(self.driver, [ROW])
        note = support.sheet_rows(self.driver)[0].find_element(By.NAME, "row-note")
        text = "abcdefghijklmnopqrstuvwxy"
        for letter in text:
            note.send_keys(letter)
            time.sleep(0.35)
        note.send_keys("za")
        self.driver.refresh()
        support.wait_ready(self.driver)
        self.assertEqual(support.sheet_rows(self.driver)[0].find_element(By.NAME, "row-note").get_property("value"),
                         text + "za", "the row note after the reload")
        self.assertEqual(len(engine_items(self.driver)), 1, "one engine, not another made from the address")

    def test_a_reload_opens_the_engine_as_last_typed(self):
        # The address written for the "3" may be the one reloaded; the tab's
        # engine as saved, emptied again, is what opens.
        self.open()
        piston = support.sheet_rows(self.driver)[0].find_element(By.NAME, "piston")
        piston.send_keys("3")
        piston.send_keys(Keys.BACKSPACE)
        self.driver.refresh()
        support.wait_ready(self.driver)
        self.assertEqual(support.sheet_rows(self.driver)[0].find_element(By.NAME, "piston").get_property("value"), "",
                         f"row 1's piston, typed and deleted, after a reload of {self.driver.current_url}")


class EnginesList(support.PageTest):
    def open_engine(self, name):
        item = next(li for li in self.driver.find_elements(By.CSS_SELECTOR, "#engines li")
                    if li.find_element(By.CLASS_NAME, "engine-title").text == name)
        return item

    def show_list(self):
        panel = self.driver.find_element(By.ID, "engines-panel")
        if panel.get_attribute("open") is None:
            panel.find_element(By.TAG_NAME, "summary").click()

    def test_new_open_duplicate_delete_and_undo(self):
        self.open()
        type_into(self.driver.find_element(By.ID, "engine"), "V8 350")
        type_into(self.driver.find_element(By.ID, "engine-date"), "2026-12-25")
        support.fill_sheet(self.driver, [ROW])
        self.show_list()
        items = engine_items(self.driver)
        self.assertEqual(len(items), 1, f"one engine: {items}")
        self.assertEqual((items[0][0], "2026-12-25" in items[0][1], items[0][2]), ("V8 350", True, True),
                         f"listed by name and date, open: {items}")
        self.assertEqual(self.driver.find_element(By.ID, "engines-count").text, "1", "one engine counted")

        self.driver.find_element(By.ID, "engine-new").click()
        rows = support.sheet_state(self.driver)
        self.assertEqual(([r["inputs"] for r in rows], self.driver.find_element(By.ID, "engine").get_property("value")),
                         ([{f: "" for f in support.FIELDS}], ""), "a new engine: an empty sheet")
        self.assertEqual(self.driver.current_url, f"{self.origin}/index.html", "a new engine: an address of nothing")
        type_into(self.driver.find_element(By.ID, "engine"), "Twin")
        support.fill_sheet(self.driver, [OTHER_ROW])
        self.assertEqual(sorted(i[0] for i in engine_items(self.driver)), ["Twin", "V8 350"], "two engines")

        self.open_engine("V8 350").find_element(By.CLASS_NAME, "engine-open").click()
        rows = support.sheet_state(self.driver)
        self.assertEqual(rows[0]["inputs"], {f: ROW.get(f, "") for f in support.FIELDS}, "V8 350 opened again")
        self.assertEqual(rows[0]["report"], support.run_native(support.row_args(ROW))["out"], "V8 350's run")

        self.open_engine("V8 350").find_element(By.CLASS_NAME, "engine-duplicate").click()
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: d.find_element(By.ID, "engine").get_property("value") == "V8 350 (copy)")
        self.assertEqual(sorted(i[0] for i in engine_items(self.driver)), ["Twin", "V8 350", "V8 350 (copy)"],
                         "duplicated")
        self.assertEqual([i[0] for i in engine_items(self.driver) if i[2]], ["V8 350 (copy)"], "the copy is open")

        self.open_engine("Twin").find_element(By.CLASS_NAME, "engine-delete").click()
        self.assertEqual(sorted(i[0] for i in engine_items(self.driver)), ["V8 350", "V8 350 (copy)"], "Twin deleted")
        undo = self.driver.find_element(By.ID, "engine-undo")
        self.assertEqual((undo.is_displayed(), undo.text), (True, "Undo the delete of “Twin”"), "the delete's undo")
        undo.click()
        self.assertEqual(sorted(i[0] for i in engine_items(self.driver)), ["Twin", "V8 350", "V8 350 (copy)"],
                         "Twin back")
        self.open_engine("Twin").find_element(By.CLASS_NAME, "engine-open").click()
        rows = support.sheet_state(self.driver)
        self.assertEqual(rows[0]["inputs"], {f: OTHER_ROW.get(f, "") for f in support.FIELDS}, "Twin as it was")

    def test_a_link_opens_as_an_engine_of_its_own(self):
        self.open()
        type_into(self.driver.find_element(By.ID, "engine"), "V8 350")
        support.fill_sheet(self.driver, [ROW])
        saved = support.sheet_address([OTHER_ROW]) + "&engine=V8+350"
        self.open(saved, keep_storage=True)
        rows = support.sheet_state(self.driver)
        self.assertEqual(rows[0]["inputs"], {f: OTHER_ROW.get(f, "") for f in support.FIELDS}, "the link's row")
        self.show_list()
        items = engine_items(self.driver)
        self.assertEqual([i[0] for i in items], ["V8 350", "V8 350"], f"two engines of the one name: {items}")
        self.assertEqual([i[2] for i in items], [True, False], "the link's is open")
        self.driver.find_element(By.CSS_SELECTOR, "#engines li:not([aria-current]) .engine-open").click()
        rows = support.sheet_state(self.driver)
        self.assertEqual(rows[0]["inputs"], {f: ROW.get(f, "") for f in support.FIELDS}, "the saved engine unchanged")
        # A reload of the tab opens its engine again, not another copy of its link.
        self.driver.refresh()
        support.wait_ready(self.driver)
        self.assertEqual(len(engine_items(self.driver)), 2, "reloaded: still two engines")

    def test_copy_link(self):
        self.open()
        support.fill_sheet(self.driver, [ROW, OTHER_ROW])
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": self.origin, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.driver.find_element(By.ID, "copy-link").click()
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: d.find_element(By.ID, "copy-link-note").text)
        copied = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1]; navigator.clipboard.readText().then(done, (e) => done(String(e)));")
        self.assertEqual(copied, self.driver.current_url, "the copied link is the engine's address")
        self.open(urllib.parse.urlsplit(copied).query)
        rows = support.sheet_state(self.driver)
        self.assertEqual([r["inputs"] for r in rows], [{f: v.get(f, "") for f in support.FIELDS} for v in (ROW, OTHER_ROW)],
                         f"the copied link opened in a browser without the engine: {copied}")


# Storage made to fail in the page, before its script runs.
STORAGE_FULL = """
Storage.prototype.setItem = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };"""
STORAGE_BLOCKED = """
Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('Access is denied.', 'SecurityError'); } });"""


class StorageTrouble(support.PageTest):
    def with_script(self, source):
        added = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": source})
        self.addCleanup(self.driver.execute_cdp_cmd, "Page.removeScriptToEvaluateOnNewDocument",
                        {"identifier": added["identifier"]})

    def note(self):
        return self.driver.find_element(By.ID, "storage-note").text

    def check_nothing_lost(self, what):
        rows = support.sheet_state(self.driver)
        self.assertEqual(rows[0]["inputs"], {f: ROW.get(f, "") for f in support.FIELDS}, f"{what}: the row on the page")
        self.assertEqual(rows[0]["report"], support.run_native(support.row_args(ROW))["out"], f"{what}: its run")
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.driver.current_url).query)
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: urllib.parse.parse_qs(urllib.parse.urlsplit(d.current_url).query).get("piston") == ["3"],
            f"{what}: the row in the address {query}")
        self.assertNoScriptFaults(what)

    def test_full_and_blocked(self):
        for name, source, word in (("full", STORAGE_FULL, "full"), ("blocked", STORAGE_BLOCKED, "blocked")):
            with self.subTest(storage=name):
                self.open()
                self.with_script(source)
                self.driver.refresh()
                support.wait_ready(self.driver)
                support.fill_sheet(self.driver, [ROW])
                WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: self.note())
                self.assertIn(word, self.note(), f"storage {name}: said in words")
                self.check_nothing_lost(f"storage {name}")
                self.doCleanups()

    def damaged_kept(self):
        return self.driver.execute_script("""
            return Object.keys(localStorage).filter((key) => key.startsWith('pistfit-engines-damaged'))
                .sort().map((key) => localStorage.getItem(key));""")

    def test_damaged(self):
        support.forget_storage(self.driver, self.origin)
        kept = []
        for damaged in ("{not json", json.dumps({"engines": "not a list"})):
            with self.subTest(damaged=damaged):
                self.driver.get(f"{self.origin}/icon.svg")
                self.driver.execute_script("localStorage.setItem('pistfit-engines', arguments[0])", damaged)
                self.open(keep_storage=True)
                self.assertIn("damaged", self.note(), f"{damaged}: said in words")
                kept.append(damaged)
                self.assertEqual(self.damaged_kept(), kept, "each damaged store kept aside as it was")
                support.fill_sheet(self.driver, [ROW])
                self.check_nothing_lost(f"{damaged}")
                saved = json.loads(self.driver.execute_script("return localStorage.getItem('pistfit-engines')"))
                self.assertEqual(saved["engines"][0]["record"]["sheet"]["rows"][0]["piston"], "3",
                                 f"{damaged}: engines saved anew")

    def test_damaged_with_no_room_to_set_it_aside(self):
        # Four million characters: a copy of them beside them is past the
        # browser's quota, so the damaged store can only stay where it is.
        support.forget_storage(self.driver, self.origin)
        damaged = "{" + "x" * 4_000_000
        self.driver.execute_script("localStorage.setItem('pistfit-engines', arguments[0])", damaged)
        self.open(keep_storage=True)
        support.fill_sheet(self.driver, [ROW])
        self.check_nothing_lost("a damaged store with no room to set it aside")
        self.assertIn("no room to keep it aside, so nothing is saved over it", self.note(), "said in words")
        self.assertEqual(self.driver.execute_script("""
            const text = localStorage.getItem('pistfit-engines');
            return [text.length, text === '{' + 'x'.repeat(4000000)];"""), [4_000_001, True],
                         "the damaged store stays as it was")
        self.assertEqual(self.damaged_kept(), [], "no part of it set aside")
        support.forget_storage(self.driver, self.origin)

    def test_a_delete_that_could_not_be_written_is_not_offered_back(self):
        self.open()
        self.driver.find_element(By.CSS_SELECTOR, "#engines-panel summary").click()
        for name, row in (("A", ROW), ("B", OTHER_ROW)):
            if name == "B":
                self.driver.find_element(By.ID, "engine-new").click()
            type_into(self.driver.find_element(By.ID, "engine"), name)
            support.fill_sheet(self.driver, [row])
        self.driver.find_element(By.ID, "engine").send_keys("\t")
        self.assertEqual(sorted(i[0] for i in engine_items(self.driver)), ["A", "B"], "two engines")
        self.driver.execute_script(STORAGE_FULL)
        item = next(li for li in self.driver.find_elements(By.CSS_SELECTOR, "#engines li")
                    if li.find_element(By.CLASS_NAME, "engine-title").text == "A")
        item.find_element(By.CLASS_NAME, "engine-delete").click()
        self.assertEqual((self.driver.find_element(By.ID, "engine-undo").is_displayed(), "full" in self.note(),
                          sorted(i[0] for i in engine_items(self.driver))), (False, True, ["A", "B"]),
                         "a delete the full storage refused: no undo, the note, A still listed")

    def test_an_entry_not_read_is_set_aside(self):
        # [a stored entry the page cannot read, the start of its line in the list]
        entries = [
            ({"id": 7, "what": "not an engine"}, "An engine whose name cannot be read is damaged and cannot be opened"),
            # Its time of saving is a number, not the text the page writes.
            ({"id": "a1", "savedAt": 7, "record": {"sheet": {"header": {"engine": "V8"}}}},
             "“V8” is damaged and cannot be opened"),
        ]
        for entry, words in entries:
            with self.subTest(entry=entry):
                support.forget_storage(self.driver, self.origin)
                stored = {"engines": [entry]}
                self.driver.execute_script("localStorage.setItem('pistfit-engines', arguments[0])", json.dumps(stored))
                self.open(keep_storage=True)
                self.assertEqual(self.driver.find_element(By.ID, "engines-damaged").get_property("textContent")
                                 .split(";")[0], words, f"{entry}: listed")
                self.assertEqual(self.damaged_kept(), [json.dumps(stored, separators=(",", ":"))],
                                 f"{entry}: kept aside as it was")
                support.fill_sheet(self.driver, [ROW])
                saved = json.loads(self.driver.execute_script("return localStorage.getItem('pistfit-engines')"))
                self.assertEqual([e["record"]["sheet"]["rows"][0]["piston"] for e in saved["engines"]], ["3"],
                                 f"{entry}: the store holds the engine now saved alone")


if __name__ == "__main__":
    support.main()
