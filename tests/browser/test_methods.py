#!/usr/bin/python3
"""A shop's measuring method, kept and reused, driven by the keyboard: an
engine's order, depths, rules, limits, dial revolution and gauge point
saved under a name, said in words; chosen for a new engine, every field
set in one edit that the page's undo takes back; listed after a reload and
in another tab; a name kept replaced only when the user says so, and the
replace undone after a reload; an empty
name and a full store said; the methods in the backup file, and opened in
another browser beside a method of the same name; axe's rules on it all."""

import json
import urllib.parse

import support
from support import By, Keys, WebDriverWait

NAME = "V8 small block"
# What the method is typed as, field by field: [id, text or option's
# value]; the texts as a user types them, a decimal comma among them.
TYPED = [
    ("limits-unit", "mm"),
    ("fit-rule", "thrust-2"),
    ("taper-rule", "largest"),
    ("out-of-round-rule", "largest"),
    ("taper-max", "0.001"),
    ("out-of-round-max", "0,0005"),
    ("measure-order", "direction"),
    ("dial-revolution", "0.1"),
    ("reading-mode", "deviation"),
    ("reading-depth-1", "10 mm"),
    ("reading-depth-2", "50 mm"),
    ("reading-depth-3", "90 mm"),
    ("gauge-point", "12 mm from the skirt"),
]
# A new engine's value of each.
DEFAULTS = {"limits-unit": "thou", "fit-rule": "largest", "taper-rule": "direction", "out-of-round-rule": "height",
            "taper-max": "", "out-of-round-max": "", "measure-order": "height", "dial-revolution": "",
            "reading-mode": "size", "reading-depth-1": "", "reading-depth-2": "", "reading-depth-3": "", "gauge-point": ""}
# The method as stored, by the keys of the engine's link.
STORED = {"taper-max": "0.001", "out-of-round-max": "0,0005", "limits-unit": "mm", "fit-rule": "thrust-2",
          "taper-rule": "largest", "out-of-round-rule": "largest", "measure-order": "direction", "dial-revolution": "0.1",
          "reading-mode": "deviation", "depth-1": "10 mm", "depth-2": "50 mm", "depth-3": "90 mm", "gauge-point": "12 mm from the skirt"}
HOLDS = ("Taper at most: 0.001; Out-of-round at most: 0,0005; Unit of the limits: mm; Fit the piston to: Thrust, middle; "
         "Taper taken as: Larger top reading against larger bottom reading; Out-of-round taken as: Largest thrust "
         "reading against smallest pin reading; Readings taken: Thrust top to bottom, then pin axis top to bottom; "
         "One revolution of the dial: 0.1; Readings are: Deviations from a master; Depth of the top reading: 10 mm; Depth of the middle reading: 50 mm; "
         "Depth of the bottom reading: 90 mm; Piston gauge point: 12 mm from the skirt.")
KEPT = f"Method “{NAME}” kept: " + HOLDS
STORAGE_FULL = """
Storage.prototype.setItem = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };"""


def stored_methods(driver):
    text = driver.execute_script("return localStorage.getItem('pistfit-methods')")
    return json.loads(text)["methods"] if text else []


class MethodPage(support.PageTest):
    def value(self, element_id):
        return self.driver.find_element(By.ID, element_id).get_property("value")

    def values(self):
        return {element_id: self.value(element_id) for element_id in DEFAULTS}

    def note(self):
        return self.driver.find_element(By.ID, "method-note").get_property("textContent")

    def listed(self):
        return self.driver.execute_script("return [...document.getElementById('method').options].map((o) => o.text)")

    def type_in(self, element_id, text):
        """Focused and its text selected, as a user goes to a field, then typed over."""
        box = self.driver.find_element(By.ID, element_id)
        box.send_keys(Keys.CONTROL, "a")
        box.send_keys(Keys.BACKSPACE, text) if text else box.send_keys(Keys.BACKSPACE)

    def choose_by_keys(self, element_id, value):
        """The option VALUE of the select, reached with the arrow keys."""
        select = self.driver.find_element(By.ID, element_id)
        options = [o.get_property("value") for o in select.find_elements(By.TAG_NAME, "option")]
        steps = options.index(value) - options.index(select.get_property("value"))
        self.driver.execute_script("arguments[0].focus()", select)
        select.send_keys(*([Keys.ARROW_DOWN] * steps if steps > 0 else [Keys.ARROW_UP] * -steps))
        self.assertEqual(select.get_property("value"), value, f"#{element_id}: {value} reached by {steps} arrow keys")

    def set_up_engine(self, typed=TYPED):
        for element_id, text in typed:
            if self.driver.find_element(By.ID, element_id).tag_name == "select":
                self.choose_by_keys(element_id, text)
            else:
                self.type_in(element_id, text)
        self.driver.switch_to.active_element.send_keys(Keys.TAB)

    def save_method(self, name):
        """The name typed and saved with Enter; the note it says."""
        self.driver.execute_script("document.getElementById('method-note').textContent = ''")
        self.type_in("method-name", name)
        self.driver.find_element(By.ID, "method-name").send_keys(Keys.ENTER)
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: self.note(), f"{name}: a note")
        return self.note()

    def new_engine(self):
        panel = self.driver.find_element(By.ID, "engines-panel")
        if panel.get_attribute("open") is None:
            panel.find_element(By.TAG_NAME, "summary").send_keys(Keys.ENTER)
        self.driver.find_element(By.ID, "engine-new").send_keys(Keys.ENTER)
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: self.value("engine") == "", "a new engine on the page")

    def start(self):
        """An engine with the method's set-up typed, its name and a row."""
        self.open()
        self.type_in("engine", "V8 350")
        support.fill_sheet(self.driver, [{"bore": "4.0010", "clearance": "0.0030"}])
        self.set_up_engine()


class KeptAndReused(MethodPage):
    def test_saved_chosen_for_a_new_engine_undone_and_listed_after_a_reload(self):
        self.start()
        self.assertEqual(self.listed(), ["None saved yet"], "no method before one is saved")
        self.assertEqual(self.save_method(NAME), KEPT, "what was saved, said")
        self.assertEqual(stored_methods(self.driver), [{"name": NAME, "values": STORED}], "kept as typed, under its name")
        self.assertEqual(self.listed(), ["None applied", NAME], "listed by name")
        self.assertEqual(self.value("method"), NAME, "the open engine is measured by it")
        self.assertEqual(support.run_axe(self.driver), [], "axe, a method saved")

        self.new_engine()
        # A new engine keeps the units of the last; its limits' unit is set
        # back, so that the method changes every field.
        self.choose_by_keys("limits-unit", "thou")
        self.assertEqual(self.values(), DEFAULTS, "a new engine's set-up")
        self.assertEqual(self.value("method"), "", "a new engine follows no method")
        self.choose_by_keys("method", NAME)
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: self.note().startswith(f"Method “{NAME}” applied"))
        self.assertEqual(self.note(), f"Method “{NAME}” applied to this engine: " + HOLDS, "what was applied, said")
        self.assertEqual(self.values(), dict(TYPED), "every field of the method set, as typed")
        self.assertEqual(self.driver.find_element(By.ID, "sheet-undo").text, f"Undo applying the method “{NAME}”",
                         "one edit, offered back by the page's undo")
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.driver.current_url).query)
        self.assertEqual({key: query.get(key) for key in STORED}, {key: [text] for key, text in STORED.items()},
                         f"the method in the engine's link: {self.driver.current_url}")
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: d.find_element(By.ID, "limits-problems").get_property("textContent"), "the limits read again")
        self.assertEqual((self.driver.find_element(By.ID, "limits-problems").get_property("textContent"),
                          self.driver.find_element(By.ID, "out-of-round-max").get_attribute("aria-invalid")),
                         ("The out-of-round limit “0,0005” is not used: it is not a plain number. Use 0.0005", "true"),
                         "the limits read again: the decimal comma named, with its fix")
        self.assertEqual(support.run_axe(self.driver), [], "axe, a method applied")

        self.driver.find_element(By.ID, "sheet-undo").send_keys(Keys.ENTER)
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: self.values() == DEFAULTS, "undone")
        self.assertEqual(self.value("method"), "", "after the undo, no method followed")

        self.open(keep_storage=True)
        self.assertEqual(self.listed(), ["None applied", NAME], "listed after a reload")
        self.assertEqual(self.values(), DEFAULTS, "the undo kept after the reload")
        self.assertNoScriptFaults("methods kept and reused")

    def test_saved_in_another_tab_is_listed_in_this_one(self):
        self.start()
        first = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        second = self.driver.current_window_handle

        def close_second():
            self.driver.switch_to.window(second)
            self.driver.close()
            self.driver.switch_to.window(first)
        self.addCleanup(close_second)
        self.open(keep_storage=True)
        self.assertEqual(self.save_method("Twin"), "Method “Twin” kept: " + HOLDS, "saved in the other tab")
        self.driver.switch_to.window(first)
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: self.listed() == ["None applied", "Twin"], "listed in this tab at the other's save")
        self.assertEqual(self.value("method"), "Twin", "and followed by this tab's engine")


class Refused(MethodPage):
    def test_an_empty_name_is_refused_in_words(self):
        self.start()
        for name in ("", "   "):
            with self.subTest(name=name):
                self.assertEqual(self.save_method(name),
                                 "Type a name for the method first: a method without a name is not saved.", repr(name))
                box = self.driver.find_element(By.ID, "method-name")
                self.assertEqual((box.get_attribute("aria-invalid"), self.driver.switch_to.active_element == box),
                                 ("true", True), f"{name!r}: the name box marked and focused")
                self.assertEqual(stored_methods(self.driver), [], f"{name!r}: nothing kept")
        self.assertEqual(support.run_axe(self.driver), [], "axe, the name refused")
        self.type_in("method-name", "V")
        self.assertIsNone(self.driver.find_element(By.ID, "method-name").get_attribute("aria-invalid"), "mended by typing")

    def test_a_name_kept_is_replaced_only_when_the_user_says_so(self):
        self.start()
        self.save_method(NAME)
        self.set_up_engine([("taper-max", "0.002")])
        changed = {**STORED, "taper-max": "0.002"}
        # [accept, the note, what is kept then]
        cases = [
            (False, f"Method “{NAME}” not replaced: the one kept is as it was. Type another name to keep this set-up beside it.",
             STORED),
            (True, f"Method “{NAME}” replaced: " + HOLDS.replace("0.001", "0.002"), changed),
        ]
        for accept, words, kept in cases:
            with self.subTest(accept=accept):
                self.type_in("method-name", NAME)
                self.driver.find_element(By.ID, "method-name").send_keys(Keys.ENTER)
                alert = WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: d.switch_to.alert)
                self.assertEqual(alert.text, f"A method named “{NAME}” is kept already, with another set-up. "
                                 "Replace it with this engine's set-up?", "the question asked")
                alert.accept() if accept else alert.dismiss()
                self.assertEqual(self.note(), words, f"accept {accept}: said")
                self.assertEqual(stored_methods(self.driver), [{"name": NAME, "values": kept}], f"accept {accept}: kept")
        self.assertEqual(self.save_method(NAME), f"Method “{NAME}” is kept already with this set-up: " +
                         HOLDS.replace("0.001", "0.002"), "saved again as it is: no question")
        self.assertEqual(self.listed(), ["None applied", NAME], "one method of the name")

        # The replace undone, after a reload.
        undo = self.driver.find_element(By.ID, "method-undo")
        self.assertEqual((undo.is_displayed(), undo.text), (True, f"Undo the replace of the method “{NAME}”"), "offered")
        self.open(keep_storage=True)
        undo = self.driver.find_element(By.ID, "method-undo")
        self.assertEqual((undo.is_displayed(), undo.text), (True, f"Undo the replace of the method “{NAME}”"),
                         "offered after a reload")
        self.assertEqual(support.run_axe(self.driver), [], "axe, the replace's undo offered")
        undo.send_keys(Keys.ENTER)
        self.assertEqual(self.note(), f"Method “{NAME}” put back as it was before the replace: " + HOLDS, "said")
        self.assertEqual(stored_methods(self.driver), [{"name": NAME, "values": STORED}], "the method as it was")
        self.assertEqual((undo.is_displayed(), self.driver.switch_to.active_element.get_attribute("id")), (False, "method"),
                         "the undo gone once taken, the focus on the list")
        self.open(keep_storage=True)
        self.assertFalse(self.driver.find_element(By.ID, "method-undo").is_displayed(), "and not offered again")
        self.type_in("method-name", NAME)
        self.driver.find_element(By.ID, "method-name").send_keys(Keys.ENTER)
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: d.switch_to.alert).accept()
        self.assertTrue(self.driver.find_element(By.ID, "method-undo").is_displayed(), "replaced again: offered")
        self.save_method("Twin")
        self.open(keep_storage=True)
        self.assertFalse(self.driver.find_element(By.ID, "method-undo").is_displayed(),
                         "a replace's undo forgotten once another method is saved")

    def test_a_full_store_is_said_and_nothing_kept_changes(self):
        self.start()
        self.save_method("Twin")
        self.driver.execute_script(STORAGE_FULL)
        self.assertEqual(self.save_method(NAME), f"Method “{NAME}” was not saved. The browser's storage for this page is "
                         "full, so the method was not saved. Delete an engine you no longer need, then save the method again.",
                         "a full store said")
        self.assertEqual(stored_methods(self.driver), [{"name": "Twin", "values": STORED}], "the methods kept as they were")
        self.assertEqual(self.listed(), ["None applied", "Twin"], "the list as it was")
        self.assertEqual(self.value("method-name"), NAME, "the name typed is still there, to save again")

    def test_a_damaged_store_is_set_aside_not_written_over(self):
        self.start()
        self.driver.execute_script("localStorage.setItem('pistfit-methods', '{\"methods\": [')")
        self.open(keep_storage=True)
        note = self.note()
        self.assertRegex(note, r"^The methods saved in this browser could not be read: the stored data is damaged\. It is "
                         r"kept aside as it was \(under pistfit-methods-damaged \S+\), and methods are saved anew from now on\.$")
        aside = self.driver.execute_script("""
            return Object.keys(localStorage).filter((k) => k.startsWith('pistfit-methods-damaged '))
                .map((k) => localStorage.getItem(k));""")
        self.assertEqual(aside, ['{"methods": ['], "the damaged text kept aside as it was")
        self.assertTrue(self.save_method(NAME).startswith(f"Method “{NAME}” kept: "), "a method saved anew")
        self.assertEqual(stored_methods(self.driver), [{"name": NAME, "values": STORED}])

    def test_a_method_the_page_cannot_read_is_said_and_kept_as_it_was(self):
        self.start()
        unreadable = {"name": "Broken", "values": {"taper-max": 0.001}}
        twin = {"name": "Twin", "values": {"taper-max": "0.01"}}
        self.driver.execute_script("localStorage.setItem('pistfit-methods', arguments[0])",
                                   json.dumps({"methods": [unreadable, twin]}))
        self.open(keep_storage=True)
        said = "One method saved in this browser cannot be read by this page; it is kept in the store as it was."
        self.assertEqual((self.note(), self.listed()), (said, ["None applied", "Twin"]), "said, and the others listed")
        self.assertEqual(self.save_method(NAME), KEPT + " " + said, "saved beside it, and said again")
        self.assertEqual(stored_methods(self.driver), [twin, {"name": NAME, "values": STORED}, unreadable],
                         "the unreadable one kept as it was")


class Backup(MethodPage):
    fresh_origin = True

    def open_file(self, name, data):
        return support.open_backup(self, name, data)

    def test_the_backup_carries_the_methods_to_another_browser(self):
        self.start()
        self.save_method(NAME)
        self.new_engine()
        self.type_in("engine", "Twin")
        self.save_method("Twin")
        data, name = support.download(self, "backup-save", ".json")
        backup = json.loads(data)
        twin = {key: "" for key in STORED} | {"limits-unit": "mm", "fit-rule": "largest", "taper-rule": "direction",
                                              "out-of-round-rule": "height", "measure-order": "height",
                                              "reading-mode": "size"}
        self.assertEqual(backup["methods"], [{"name": "Twin", "values": twin}, {"name": NAME, "values": STORED}],
                         "the methods beside the engines, by name")
        self.assertEqual(self.driver.find_element(By.ID, "backup-note").get_property("textContent"),
                         f"The backup file {name} holds 2 engines and 2 measuring methods. Keep it somewhere other than "
                         "this browser: with your files, or sent to yourself.", "what the file holds, said")

        # Another browser, which keeps a method of one of the names with
        # another set-up.
        self.fresh()
        self.open()
        self.save_method(NAME)
        self.new_engine()
        note = self.open_file(name, data)
        self.assertEqual(note, f"From {name}: 2 engines added. Measuring methods added: “Twin”. The method “{NAME}” of the "
                         f"file differs from the one kept here under that name, so it is kept as “{NAME} (from backup)”.",
                         "the methods added, none written over")
        self.assertEqual(self.listed(), ["None applied", NAME, "Twin", f"{NAME} (from backup)"], "listed at once")
        self.assertEqual(stored_methods(self.driver)[2], {"name": f"{NAME} (from backup)", "values": STORED}, "as typed")
        self.assertEqual(self.open_file(name, data),
                         f"From {name}: no engines added; 2 engines were already here, and not added again. Measuring "
                         f"methods already here, and not added again: “Twin”, “{NAME} (from backup)”.", "the same file again")
        self.assertEqual(len(stored_methods(self.driver)), 3, "nothing doubled")
        self.choose_by_keys("method", f"{NAME} (from backup)")
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: self.values() == dict(TYPED), "applied")
        self.assertNoScriptFaults("methods from a backup")


class Phone(MethodPage):
    def test_compact_at_a_phone_width(self):
        support.resize(self.driver, support.SMALL_PHONE)
        self.start()
        self.save_method(NAME)
        found = self.driver.execute_script("""
            const fieldset = document.querySelector('.bore-limits').getBoundingClientRect();
            return ['method', 'method-name', 'method-save'].map((id) => {
                const r = document.getElementById(id).getBoundingClientRect();
                return [id, r.width >= 24 && r.height >= 24, r.left >= fieldset.left && r.right <= fieldset.right];
            });""")
        self.assertEqual(found, [[i, True, True] for i in ("method", "method-name", "method-save")],
                         "each control at least 24 px square, within its fieldset at 360 px")
        self.assertEqual(self.driver.execute_script(
            "return document.documentElement.scrollWidth - document.documentElement.clientWidth"), 0, "no sideways scroll")
        self.assertEqual(support.run_axe(self.driver), [], "axe at 360 px")


if __name__ == "__main__":
    support.main()
