#!/usr/bin/python3
"""The engines kept in the browser outlast it: a backup file of them all,
opened in another browser as the same engines field for field, a file that
cannot be taken whole refused in words with nothing kept changed, an engine
kept already not added twice, the last backup said and a reminder when one
is due, Safari's deletion said once, the browser asked to keep the data at
the first save and never at a visit, and an entry of the wrong shape listed
as damaged and set aside while every other engine opens."""

import datetime
import json

import support
from support import By, WebDriverWait

ENGINES = [
    ("V8 350", "2026-12-25", [{"piston": "3.997", "clearance": "0.003"}, {"bore": "4", "piston": "3.996"}],
     {"1-thrust": "4.0012", "1-pin": "4.0010", "2-thrust": "4.0008", "2-pin": "4.0007", "3-thrust": "4.0005", "3-pin": "4.0004 approx"}),
    ("Twin", "", [{"piston": "76.2 mm", "clearance": "0.05"}], {}),
    ("“Quoted” \\ name", "2027-01-01", [{"piston": "−3", "bore": "3.003"}], {"2-pin": "3.0031"}),
]


def type_into(element, text):
    element.clear()
    element.send_keys(text)


def stored_entries(driver):
    text = driver.execute_script("return localStorage.getItem('pistfit-engines')")
    return json.loads(text)["engines"] if text else []


def all_storage(driver):
    return driver.execute_script("return Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)]))")


def text_of(driver, element_id):
    return driver.find_element(By.ID, element_id).get_property("textContent")


def wait_text(driver, element_id, what):
    """The element's text once it has one (a note appears after a file is read)."""
    WebDriverWait(driver, support.WAIT_SECONDS, support.POLL_SECONDS).until(
        lambda d: text_of(d, element_id), f"{what}: #{element_id} says something")
    return text_of(driver, element_id)


def make_engine(driver, name, date, rows, readings):
    driver.find_element(By.ID, "engine-new").click()
    WebDriverWait(driver, support.WAIT_SECONDS).until(lambda d: d.find_element(By.ID, "engine").get_property("value") == "")
    type_into(driver.find_element(By.ID, "engine"), name)
    if date:
        type_into(driver.find_element(By.ID, "engine-date"), date)
    elements = support.fill_sheet(driver, rows)
    if readings:
        support.type_readings(elements[0], readings)


def by_record(entries):
    return sorted((json.dumps(e["record"], sort_keys=True) for e in entries))


class BackupPage(support.PageTest):
    def show_list(self):
        panel = self.driver.find_element(By.ID, "engines-panel")
        if panel.get_attribute("open") is None:
            panel.find_element(By.TAG_NAME, "summary").click()

    def open_file(self, name, data):
        return support.open_backup(self, name, data)

    def make_engines(self, engines=ENGINES):
        self.open()
        self.show_list()
        for engine in engines:
            make_engine(self.driver, *engine)
        support.sheet_state(self.driver)
        self.assertEqual(len(stored_entries(self.driver)), len(engines), "the engines made are kept")


class RoundTrip(BackupPage):
    fresh_origin = True

    def test_a_backup_opened_in_another_browser_holds_the_same_engines(self):
        self.make_engines()
        self.assertEqual(text_of(self.driver, "backup-last"), "Last backup: never", "before any backup")
        before = datetime.date.today()
        data, name = support.download(self, "backup-save", ".json")
        kept = stored_entries(self.driver)
        dates = {before, datetime.date.today()}
        self.assertIn(name, {f"pistfit-backup-{d.isoformat()}.json" for d in dates}, "named after the local date")
        backup = json.loads(data)
        self.assertEqual(list(backup), ["format", "version", "written", "engines"], "its head first")
        self.assertEqual((backup["format"], backup["version"]), ("pistfit-backup", 1), "its format and version")
        self.assertRegex(backup["written"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$", "the time written, as ISO text")
        self.assertEqual(sorted(backup["engines"], key=lambda e: e["id"]), sorted(kept, key=lambda e: e["id"]),
                         "each engine's entry exactly as stored")
        self.assertEqual(text_of(self.driver, "backup-last"), "Last backup: " + self.driver.execute_script(
            "return new Date(arguments[0]).toLocaleString()", backup["written"]), "the last backup said")
        self.assertEqual(self.driver.execute_script("return localStorage.getItem('pistfit-backup-last')"),
                         backup["written"], "and kept")
        self.open(keep_storage=True)
        self.assertEqual(text_of(self.driver, "backup-last"), "Last backup: " + self.driver.execute_script(
            "return new Date(arguments[0]).toLocaleString()", backup["written"]), "the last backup said after a visit")

        # Another browser: an origin that has kept nothing.
        self.fresh()
        self.open()
        self.show_list()
        self.assertEqual(self.open_file(name, data), f"From {name}: 3 engines added.", "the engines added")
        opened = stored_entries(self.driver)
        self.assertEqual(by_record(opened), by_record(kept), "the same records, field for field")
        self.assertEqual(len({e["id"] for e in opened}), 3, "each under an id of its own")
        for name_typed, date, rows, readings in ENGINES:
            item = next(li for li in self.driver.find_elements(By.CSS_SELECTOR, "#engines li")
                        if li.find_element(By.CLASS_NAME, "engine-title").text == name_typed)
            item.find_element(By.CLASS_NAME, "engine-open").click()
            WebDriverWait(self.driver, support.WAIT_SECONDS).until(
                lambda d: d.find_element(By.ID, "engine").get_property("value") == name_typed, f"{name_typed} opened")
            shown = support.sheet_state(self.driver)
            self.assertEqual([r["inputs"] for r in shown], [{f: row.get(f, "") for f in support.FIELDS} for row in rows],
                             f"{name_typed}: its rows as typed")
            self.assertEqual(self.driver.find_element(By.ID, "engine-date").get_property("value"), date, f"{name_typed}: its date")
            typed = self.driver.execute_script("""
                return Object.fromEntries([...document.querySelectorAll('#sheet tbody tr')[0]
                    .querySelectorAll('input[name="reading"]')].filter((i) => i.value !== '')
                    .map((i) => [i.dataset.height + '-' + i.dataset.direction, i.value]));""")
            self.assertEqual(typed, readings, f"{name_typed}: its readings as typed")
        self.assertNoScriptFaults("a backup opened")

        # The same file again adds nothing.
        before = stored_entries(self.driver)
        self.assertEqual(self.open_file(name, data),
                         f"From {name}: no engines added; 3 engines were already here, and not added again.",
                         "the same file again")
        self.assertEqual(stored_entries(self.driver), before, "nothing added twice")


class Refused(BackupPage):
    def setUp(self):
        super().setUp()
        self.make_engines(ENGINES[:2])
        self.backup, self.name = support.download(self, "backup-save", ".json")

    def test_a_file_not_taken_whole_leaves_the_engines_as_they_were(self):
        backup = json.loads(self.backup)
        head = {k: backup[k] for k in ("format", "version", "written")}
        # [file's name, its bytes, words the note must hold]
        cases = [
            ("cut.json", self.backup[:len(self.backup) // 2], "cut short (truncated)"),
            ("empty.json", b"", "empty"),
            ("sheet.csv", "Cylinder,Piston,Bore\n1,3.997,4\n".encode(), "not JSON"),
            ("store.json", json.dumps({"engines": backup["engines"]}).encode(), "JSON of another kind"),
            ("other.json", json.dumps({**head, "format": "other", "engines": backup["engines"]}).encode(), "its format is “other”"),
            ("newer.json", json.dumps({**head, "version": 2, "engines": backup["engines"]}).encode(),
             "newer version of the page (backup version 2; this page reads version 1)"),
            ("damaged.json", json.dumps({**head, "engines": [backup["engines"][0], {"id": "x", "savedAt": "", "record": {}}]}).encode(),
             "its engine 2 is not an engine's record"),
        ]
        before = all_storage(self.driver)
        for name, data, words in cases:
            with self.subTest(file=name):
                note = self.open_file(name, data)
                self.assertIn(words, note, f"{name}: why it is refused")
                self.assertTrue(note.startswith(name + ": ") and note.endswith("the engines kept here are as they were."),
                                f"{name}: {note}")
                self.assertEqual(all_storage(self.driver), before, f"{name}: nothing kept changed")
                self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#engines li")), 2, f"{name}: the list")
        self.assertNoScriptFaults("files refused")

    def test_an_engine_kept_already_is_not_added_twice(self):
        backup = json.loads(self.backup)
        other = json.loads(json.dumps(backup["engines"][0]))
        other["record"]["sheet"]["header"]["engine"] = "V8 350 bored"
        # The first engine with its keys in another order is still the same engine.
        reordered = json.loads(json.dumps(backup["engines"][1]), object_pairs_hook=lambda pairs: dict(reversed(pairs)))
        data = json.dumps({**backup, "engines": [backup["engines"][0], reordered, other, other]}).encode()
        self.assertEqual(self.open_file("mixed.json", data),
                         "From mixed.json: one engine added; 3 engines were already here, and not added again.",
                         "one new engine of four")
        kept = stored_entries(self.driver)
        self.assertEqual(sorted(e["record"]["sheet"]["header"]["engine"] for e in kept), ["Twin", "V8 350", "V8 350 bored"],
                         "the new engine beside the two kept")


class Reminder(BackupPage):
    def seed_count(self, since, saves):
        self.driver.execute_script("localStorage.setItem('pistfit-backup-saves', JSON.stringify({since: arguments[0], saves: arguments[1]}))",
                                   since, saves)

    def due(self):
        return (text_of(self.driver, "backup-reminder"), self.driver.find_element(By.ID, "backup-due").is_displayed())

    def test_after_thirty_saves_until_the_next_backup(self):
        self.open()
        now = self.driver.execute_script("return new Date().toISOString()")
        self.seed_count(now, 40)
        self.open(keep_storage=True)
        self.assertEqual(self.due(), ("", False), "no reminder while no engine is kept")
        self.make_engines(ENGINES[1:2])
        self.seed_count(now, 29)
        self.open(keep_storage=True)
        self.show_list()
        self.assertEqual(self.due(), ("", False), "29 saves: no reminder")
        self.driver.find_element(By.ID, "engine").send_keys("x")
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: self.due()[0], "a reminder after the 30th save")
        self.assertEqual(self.due(), ("A backup is due: none has been written yet, and 30 changes have been saved. Save a "
                                      "backup file: it is the copy of these engines that outlasts this browser's storage.", True),
                         "the reminder by the list, and in its summary")
        self.open(keep_storage=True)
        self.show_list()
        self.assertTrue(self.due()[1], "the reminder stands after a visit")
        support.download(self, "backup-save", ".json")
        self.assertEqual(self.due(), ("", False), "gone once a backup is written")
        self.driver.find_element(By.ID, "engine").send_keys("y")
        self.assertEqual(json.loads(self.driver.execute_script("return localStorage.getItem('pistfit-backup-saves')"))["saves"],
                         1, "saves counted again from the backup")
        self.assertEqual(self.due(), ("", False), "one save after the backup: no reminder")

    def test_after_seven_days(self):
        self.make_engines(ENGINES[1:2])
        support.download(self, "backup-save", ".json")
        eight_days_ago = self.driver.execute_script("return new Date(Date.now() - 8 * 86400000).toISOString()")
        self.driver.execute_script("localStorage.setItem('pistfit-backup-last', arguments[0])", eight_days_ago)
        self.seed_count(eight_days_ago, 1)
        self.open(keep_storage=True)
        self.assertEqual(self.due()[0].split(". ")[0], "A backup is due: the last was written 8 days ago", "eight days on")


SAFARI = ("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
          "Version/17.2 Safari/605.1.15")
SAFARI_WORDS = ("Safari deletes what a site keeps after 7 days without a visit to it, these engines included: "
                "a backup file is the safe copy.")


class InitScripts(BackupPage):
    """Tests that change the page's browser before its scripts run; each
    case's cleanups end its changes."""

    def with_script(self, source):
        added = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": source})
        self.addCleanup(self.driver.execute_cdp_cmd, "Page.removeScriptToEvaluateOnNewDocument",
                        {"identifier": added["identifier"]})

    def with_agent(self, agent):
        own = self.driver.execute_script("return navigator.userAgent")
        self.driver.execute_cdp_cmd("Emulation.setUserAgentOverride", {"userAgent": agent})
        self.addCleanup(self.driver.execute_cdp_cmd, "Emulation.setUserAgentOverride", {"userAgent": own})


# navigator.storage.persist replaced by a spy that answers ANSWER and
# records each call, with the page's state when it came.
PERSIST_SPY = """
window.persistCalls = [];
StorageManager.prototype.persist = function () {
  window.persistCalls.push(document.getElementById('engine') ? document.getElementById('engine').value : null);
  return Promise.resolve(ANSWER);
};"""
KEPT = "This browser keeps these engines until you delete them."
MAY_DELETE = "This browser may delete these engines when it is short of space: a backup file is the safe copy."


class AskedToKeep(InitScripts):
    def calls(self):
        return self.driver.execute_script("return window.persistCalls")

    def test_asked_once_at_the_first_save_and_never_at_a_visit(self):
        for answer, words in (("true", KEPT), ("false", MAY_DELETE)):
            with self.subTest(answer=answer):
                self.with_script(PERSIST_SPY.replace("ANSWER", answer))
                self.open()
                self.show_list()
                self.assertEqual((self.calls(), text_of(self.driver, "keep-note")), ([], ""), "not asked at a visit")
                self.driver.find_element(By.ID, "engine").send_keys("V8")
                self.assertEqual(self.calls(), ["V"], "asked at the first save")
                self.assertEqual(wait_text(self.driver, "keep-note", "the answer"), words, "the answer said")
                support.fill_sheet(self.driver, [ENGINES[0][2][0]])
                make_engine(self.driver, *ENGINES[1])
                self.assertEqual(self.calls(), ["V"], "asked once, not at later saves nor at another engine's")
                self.open(keep_storage=True)
                self.show_list()
                self.assertEqual(text_of(self.driver, "keep-note"), words, "the answer said at the next visit")
                self.driver.find_element(By.ID, "engine").send_keys("2")
                self.assertEqual(self.calls(), [], "never asked again")
                self.assertNoScriptFaults(f"answer {answer}")
                self.doCleanups()

    def test_a_browser_without_the_question_is_not_asked(self):
        self.with_script("delete StorageManager.prototype.persist;")
        self.open()
        self.driver.find_element(By.ID, "engine").send_keys("V8")
        support.sheet_state(self.driver)
        self.assertEqual((text_of(self.driver, "keep-note"), len(stored_entries(self.driver))), ("", 1),
                         "nothing said, the engine kept")
        self.assertNoScriptFaults("no persist")


class SafariSaid(InitScripts):
    def test_said_once_in_safari_not_installed(self):
        # [user agent, script before the page, said]
        cases = [
            ("Safari", SAFARI, "", True),
            ("Safari installed as an app", SAFARI, "Object.defineProperty(Navigator.prototype, 'standalone', {get: () => true});", False),
            ("Chromium", None, "", False),
        ]
        for what, agent, script, said in cases:
            with self.subTest(browser=what):
                if agent:
                    self.with_agent(agent)
                if script:
                    self.with_script(script)
                self.open()
                self.show_list()
                self.assertEqual(text_of(self.driver, "safari-note"), "", f"{what}: nothing said with no engine kept")
                self.driver.find_element(By.ID, "engine").send_keys("V8")
                support.sheet_state(self.driver)
                self.assertEqual(text_of(self.driver, "safari-note"), SAFARI_WORDS if said else "", f"{what}: at the first engine")
                self.open(keep_storage=True)
                self.assertEqual(text_of(self.driver, "safari-note"), "", f"{what}: said once only")
                self.doCleanups()


# Entries of the wrong shape, each with what the list says of it.
WRONG_SHAPES = [
    ({"id": "x1", "savedAt": "2027-01-02T10:00:00.000Z", "record": {"form": {}}},
     "An engine whose name cannot be read is damaged"),
    ({"id": "x2", "savedAt": "2027-01-02T10:00:00.000Z", "record": {"sheet": 5}},
     "An engine whose name cannot be read is damaged"),
    ({"id": "x3", "savedAt": "2027-01-02T10:00:00.000Z", "record": {"sheet": {"header": None}}},
     "An engine whose name cannot be read is damaged"),
    ({"id": "x4", "savedAt": "2027-01-02T10:00:00.000Z", "record": {"sheet": {"header": {"engine": "Broken V6", "date": 5}}}},
     "“Broken V6” is damaged"),
    ({"id": "x5", "record": {"sheet": {"header": {"engine": "No time"}}}}, "“No time” is damaged"),
]


class DamagedEntries(BackupPage):
    def test_listed_as_damaged_and_set_aside_while_the_others_open(self):
        self.make_engines(ENGINES[:2])
        good = stored_entries(self.driver)
        wrong = [entry for entry, _ in WRONG_SHAPES]
        self.driver.execute_script("localStorage.setItem('pistfit-engines', arguments[0])",
                                   json.dumps({"engines": [good[0], *wrong, good[1]]}))
        self.open(keep_storage=True)
        self.show_list()
        listed = self.driver.execute_script("return [...document.querySelectorAll('#engines-damaged li')].map((li) => li.textContent)")
        self.assertEqual([line.split(" and cannot")[0] for line in listed], [words for _, words in WRONG_SHAPES],
                         f"each listed as damaged, by name where it has one: {listed}")
        aside = self.driver.execute_script("""
            return Object.keys(localStorage).filter((key) => key.startsWith('pistfit-engines-damaged '))
                .map((key) => [key, localStorage.getItem(key)]);""")
        self.assertEqual(len(aside), 1, f"set aside under one key: {aside}")
        self.assertEqual(json.loads(aside[0][1]), {"engines": wrong}, "set aside as they were")
        self.assertTrue(all(line.endswith(f"kept aside as it was stored, under {aside[0][0]}.") for line in listed), listed)
        self.assertEqual(text_of(self.driver, "engines-count"), "2, 5 damaged", "the count")
        self.assertEqual(support.run_axe(self.driver), [], "accessibility of the open panel, its damaged entries listed")
        self.assertEqual(stored_entries(self.driver), good, "the store holds the others, as they were")
        for name, _, rows, _ in ENGINES[:2]:
            item = next(li for li in self.driver.find_elements(By.CSS_SELECTOR, "#engines li")
                        if li.find_element(By.CLASS_NAME, "engine-title").text == name)
            item.find_element(By.CLASS_NAME, "engine-open").click()
            WebDriverWait(self.driver, support.WAIT_SECONDS).until(
                lambda d: d.find_element(By.ID, "engine").get_property("value") == name, f"{name} opened")
            self.assertEqual([r["inputs"] for r in support.sheet_state(self.driver)],
                             [{f: row.get(f, "") for f in support.FIELDS} for row in rows], f"{name}: its rows")
        data, _ = support.download(self, "backup-save", ".json")
        self.assertEqual(by_record(json.loads(data)["engines"]), by_record(good), "a backup holds the engines that open")

        # Another page of the site writes an entry of the wrong shape; this
        # page's next write (engines added from a file, which reads the
        # store first) finds it, sets it aside and does not write it back.
        late = {"id": "x6", "savedAt": "2027-01-02T11:00:00.000Z", "record": {"sheet": {"header": {"engine": "Late"}, "rows": 1}, "form": 2}}
        late["record"]["sheet"]["header"]["date"] = None
        self.driver.execute_script("""
            const store = JSON.parse(localStorage.getItem('pistfit-engines'));
            store.engines.push(arguments[0]);
            localStorage.setItem('pistfit-engines', JSON.stringify(store));""", late)
        backup = json.loads(data)
        backup["engines"][0]["record"]["sheet"]["header"]["engine"] = "Another"
        self.assertEqual(self.open_file("another.json", json.dumps(backup).encode()),
                         "From another.json: one engine added; one engine was already here, and not added again.")
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#engines-damaged li")), 6, "the late entry listed")
        self.assertEqual(sorted(e["record"]["sheet"]["header"]["engine"] for e in stored_entries(self.driver)),
                         sorted(["Another", *(name for name, *_ in ENGINES[:2])]),
                         "the store holds the engines that open, and no entry of the wrong shape")
        aside = self.driver.execute_script("""
            return Object.keys(localStorage).filter((key) => key.startsWith('pistfit-engines-damaged ')).sort()
                .map((key) => JSON.parse(localStorage.getItem(key)).engines);""")
        self.assertEqual(aside, [wrong, [late]], "the late entry set aside by itself")
        self.assertNoScriptFaults("damaged entries")


if __name__ == "__main__":
    support.main()
