#!/usr/bin/python3
"""A gauge at the bench in keyboard mode: each reading it sends ends with
Enter, which moves on to the next reading in the engine's measuring order,
from a cylinder's last to the next cylinder's first and no further; the
keyboard's Enter key names next and done; a box focused has its text
selected; Enter in a row's values moves to its next value."""

import support
from support import By, Keys, Select

HEIGHT_ORDER = ["1-thrust", "1-pin", "2-thrust", "2-pin", "3-thrust", "3-pin"]
DIRECTION_ORDER = ["1-thrust", "2-thrust", "3-thrust", "1-pin", "2-pin", "3-pin"]
ORDERS = {"height": HEIGHT_ORDER, "direction": DIRECTION_ORDER}
# Twelve readings, as the gauge sends them, all different.
GAUGE = ["86.0125", "86.0120", "86.0131", "86.0117", "86.0109", "86.0102",
         "86.0214", "86.0208", "86.0199", "86.0203", "86.0190", "86.0186"]

READINGS = """
    return [...document.querySelectorAll('#sheet tbody tr')].map((row) => Object.fromEntries(
        [...row.querySelectorAll('input[name="reading"]')].map((i) => [i.dataset.height + '-' + i.dataset.direction, i.value])));"""
FOCUSED = """
    const a = document.activeElement;
    const rows = [...document.querySelectorAll('#sheet tbody tr')];
    const row = a.closest('#sheet tbody tr');
    return [row ? rows.indexOf(row) : null,
            a.name === 'reading' ? a.dataset.height + '-' + a.dataset.direction : a.name || a.id];"""
HINTS = """
    return [...document.querySelectorAll('#sheet tbody tr')].map((row) => Object.fromEntries(
        [...row.querySelectorAll('input[name="reading"]')].map((i) =>
            [i.dataset.height + '-' + i.dataset.direction, i.getAttribute('enterkeyhint')])));"""
COUNT_SUBMITS = """
    window.sheetSubmits = 0;
    document.getElementById('sheet-form').addEventListener('submit', () => { window.sheetSubmits++; });"""


def reading_box(row, key):
    height, direction = key.split("-")
    return row.find_element(By.CSS_SELECTOR, f'input[name="reading"][data-height="{height}"][data-direction="{direction}"]')


class GaugePage(support.PageTest):
    def sheet_of(self, count, order="height"):
        self.open()
        while len(support.sheet_rows(self.driver)) < count:
            self.driver.find_element(By.ID, "add-cylinder").click()
        Select(self.driver.find_element(By.ID, "measure-order")).select_by_value(order)
        return support.sheet_rows(self.driver)

    def open_readings(self, row):
        details = row.find_element(By.CLASS_NAME, "readings")
        if details.get_attribute("open") is None:
            details.find_element(By.TAG_NAME, "summary").click()

    def focused(self):
        return tuple(self.driver.execute_script(FOCUSED))

    def wait_until(self, holds, what):
        support.WebDriverWait(self.driver, support.WAIT_SECONDS, support.POLL_SECONDS).until(lambda d: holds(), what)


class GaugeEntry(GaugePage):
    def test_gauge_bursts_fill_each_box_in_order(self):
        for order, keys in ORDERS.items():
            what = f"order {order}, the gauge sends {GAUGE}"
            rows = self.sheet_of(2, order)
            self.driver.execute_script(COUNT_SUBMITS)
            self.open_readings(rows[0])
            self.assertIsNone(rows[1].find_element(By.CLASS_NAME, "readings").get_attribute("open"),
                              f"{what}: the second cylinder's readings closed at first")
            reading_box(rows[0], keys[0]).click()
            reading_box(rows[0], keys[0]).send_keys("".join(value + "\n" for value in GAUGE[:6]))
            self.assertEqual(self.focused(), (1, keys[0]), f"{what}: the first cylinder's last Enter")
            self.assertEqual(rows[1].find_element(By.CLASS_NAME, "readings").get_attribute("open"), "true",
                             f"{what}: the second cylinder's readings opened")
            reading_box(rows[1], keys[0]).send_keys("".join(value + "\n" for value in GAUGE[6:]))
            self.assertEqual(self.focused(), (1, keys[-1]), f"{what}: the sheet's last Enter stays")
            want = [dict(zip(keys, GAUGE[:6])), dict(zip(keys, GAUGE[6:]))]
            self.assertEqual([dict(sorted(r.items())) for r in self.driver.execute_script(READINGS)],
                             [dict(sorted(r.items())) for r in want], f"{what}: each box's value")
            self.assertEqual(self.driver.execute_script("return window.sheetSubmits"), 0,
                             f"{what}: the sheet's form submitted")
            self.assertNoScriptFaults(what)

    def test_order_kept_in_the_link(self):
        self.sheet_of(1, "direction")
        address = self.driver.current_url
        self.assertIn("measure-order=direction", address, "the link of an engine measured by direction")
        self.open()
        self.driver.get(address)
        support.wait_ready(self.driver)
        self.assertEqual(self.driver.find_element(By.ID, "measure-order").get_property("value"), "direction",
                         f"the order from {address}")
        self.open()
        self.assertEqual(self.driver.find_element(By.ID, "measure-order").get_property("value"), "height",
                         "a new engine's order")

    def test_enter_key_hints_through_adds_moves_and_removals(self):
        def check(what, count):
            want = [{key: "done" if number == count - 1 and key == "3-pin" else "next" for key in HEIGHT_ORDER}
                    for number in range(count)]
            self.assertEqual(self.driver.execute_script(HINTS), want, f"{what}: each reading's enterkeyhint")
        self.sheet_of(2)
        check("two cylinders", 2)
        Select(self.driver.find_element(By.ID, "measure-order")).select_by_value("direction")
        check("two cylinders, by direction", 2)
        self.driver.find_element(By.ID, "add-cylinder").click()
        check("a third added", 3)
        support.sheet_rows(self.driver)[2].find_element(By.CLASS_NAME, "move-up").click()
        check("the third moved up", 3)
        support.sheet_rows(self.driver)[2].find_element(By.CLASS_NAME, "remove-cylinder").click()
        check("the last removed", 2)

    def test_next_reading_named(self):
        # (order, row, reading focused, the note)
        cases = [
            ("height", 0, "1-thrust", "next: cylinder 1, top, pin axis"),
            ("height", 0, "1-pin", "next: cylinder 1, middle, thrust"),
            ("height", 0, "3-pin", "next: cylinder B7, top, thrust"),
            ("height", 1, "3-thrust", "next: cylinder B7, bottom, pin axis"),
            ("height", 1, "3-pin", "last reading of the sheet"),
            ("direction", 0, "1-thrust", "next: cylinder 1, middle, thrust"),
            ("direction", 0, "3-thrust", "next: cylinder 1, top, pin axis"),
            ("direction", 0, "3-pin", "next: cylinder B7, top, thrust"),
            ("direction", 1, "2-pin", "next: cylinder B7, bottom, pin axis"),
            ("direction", 1, "3-pin", "last reading of the sheet"),
        ]
        for order in ORDERS:
            rows = self.sheet_of(2, order)
            label = rows[1].find_element(By.NAME, "cylinder")
            label.send_keys(Keys.BACKSPACE, "B7")
            for row in rows:
                self.open_readings(row)
            for case_order, number, key, words in cases:
                if case_order != order:
                    continue
                reading_box(rows[number], key).click()
                self.assertEqual(self.driver.find_element(By.ID, "measure-next").text, words,
                                 f"order {order}, cylinder {number + 1}'s {key} focused: #measure-next")
            rows[0].find_element(By.NAME, "piston").click()
            self.assertEqual(self.driver.find_element(By.ID, "measure-next").text, "",
                             f"order {order}, the focus out of the readings: #measure-next")

    def test_focus_selects_the_text(self):
        rows = self.sheet_of(1)
        self.open_readings(rows[0])
        boxes = [("reading 2-pin", reading_box(rows[0], "2-pin"))] + \
            [(name, rows[0].find_element(By.NAME, name)) for name in ("piston", "bore", "clearance")]
        for how in ("click", "tab"):
            for name, box in boxes:
                box.click()
                box.send_keys(Keys.END, "86.5")
                if how == "click":
                    rows[0].find_element(By.NAME, "cylinder").click()
                    box.click()
                else:
                    self.driver.execute_script("arguments[0].focus()", rows[0].find_element(By.NAME, "cylinder"))
                    self.driver.execute_script("""
                        const box = arguments[0];
                        const focusable = [...document.querySelectorAll('#sheet input')];
                        focusable[focusable.indexOf(box) - 1].focus();""", box)
                    self.driver.switch_to.active_element.send_keys(Keys.TAB)
                box.send_keys("86.25")
                self.assertEqual(box.get_property("value"), "86.25", f"{name} focused by {how}, then typed")

    def test_tab_follows_the_measuring_order(self):
        for order, keys in ORDERS.items():
            rows = self.sheet_of(2, order)
            self.open_readings(rows[0])
            reading_box(rows[0], keys[0]).click()
            reading_box(rows[0], keys[0]).send_keys("".join(value + "\t" for value in GAUGE[:5]) + GAUGE[5])
            self.assertEqual(self.focused(), (0, keys[-1]), f"order {order}: a gauge ending each reading with Tab")
            self.assertEqual(self.driver.execute_script(READINGS)[0], dict(zip(keys, GAUGE[:6])),
                             f"order {order}: the readings a gauge sent ending with Tab")
            self.driver.switch_to.active_element.send_keys(Keys.SHIFT, Keys.TAB)
            self.assertEqual(self.focused(), (0, keys[-2]), f"order {order}: Shift+Tab back")
            shape = self.driver.execute_script("""
                return [...arguments[0].querySelectorAll('input[name="reading"]')].map((i) => {
                    const r = i.getBoundingClientRect();
                    return [i.dataset.height + '-' + i.dataset.direction, Math.round(r.left), Math.round(r.top)];
                }).sort();""", rows[0])
            columns = {key: left for key, left, _ in shape}
            lines = {key: top for key, _, top in shape}
            self.assertEqual(len({columns[k] for k in keys if k.endswith("thrust")}), 1, f"order {order}: one thrust column")
            self.assertTrue(lines["1-thrust"] < lines["2-thrust"] < lines["3-thrust"] and
                            lines["1-pin"] == lines["1-thrust"] and columns["1-thrust"] < columns["1-pin"],
                            f"order {order}: the grid keeps heights down and directions across: {shape}")

    def test_enter_in_the_values(self):
        rows = self.sheet_of(2)
        self.driver.execute_script(COUNT_SUBMITS)
        rows[0].find_element(By.NAME, "piston").click()
        steps = [("3.000\n", (0, "bore")), ("3.003\n", (0, "clearance")), ("\n", (1, "piston")),
                 ("2.999\n", (1, "bore")), ("\n", (1, "clearance")), ("0.003", (1, "clearance"))]
        for keys, focus in steps:
            self.driver.switch_to.active_element.send_keys(keys)
            self.assertEqual(self.focused(), focus, f"after {keys!r}")
        self.assertEqual([row["inputs"] for row in support.sheet_state(self.driver)],
                         [{"piston": "3.000", "bore": "3.003", "clearance": ""},
                          {"piston": "2.999", "bore": "", "clearance": "0.003"}], "the values typed")
        self.assertEqual(self.driver.execute_script("return window.sheetSubmits"), 0, "submits before the last")
        self.driver.switch_to.active_element.send_keys("\n")
        self.assertEqual((self.focused(), self.driver.execute_script("return window.sheetSubmits")), ((1, "clearance"), 1),
                         "Enter in the last cylinder's clearance computes the sheet, as before")

    def test_time_from_enter_to_the_next_field(self):
        rows = self.sheet_of(2)
        self.open_readings(rows[0])
        self.driver.execute_script("""
            window.enterTimes = [];
            const table = document.getElementById('sheet');
            let down = null;
            table.addEventListener('keydown', (e) => { if (e.key === 'Enter') down = performance.now(); }, true);
            table.addEventListener('focusin', () => {
                if (down !== null) window.enterTimes.push(performance.now() - down);
                down = null;
            });""")
        reading_box(rows[0], "1-thrust").click()
        reading_box(rows[0], "1-thrust").send_keys("".join(value + "\n" for value in GAUGE[:11]))
        times = self.driver.execute_script("return window.enterTimes")
        self.assertEqual(len(times), 11, "a focus for each Enter but the sheet's last")
        print(f"Enter to the next reading's focus, ms: {sorted(round(t, 2) for t in times)}; "
              f"the most {max(times):.2f}")


# What gauges of several makers send for the same six readings, in each
# column unit, and the texts the program is to get.
DEVICE_BURSTS = {
    "mm": (["01A+0086.0125", "+0086.0120", " 86.0131", "86.0117 mm", "86.0109=", "86,0102"],
           ["86.0125", "86.0120", "86.0131", "86.0117", "86.0109", "86.0102"]),
    "in": (["01A+003.3864", "+3.3862 in", "  3.3866<", "3.3861\"", "003.3860>", "3,3859"],
           ["3.3864", "3.3862", "3.3866", "3.3861", "3.3860", "3.3859"]),
}
DEVICE_FROM = "return [...document.querySelectorAll('#sheet tbody tr .device-from')].map((p) => p.textContent);"
INVALID = """return [...arguments[0].querySelectorAll('input[aria-invalid="true"]')]
    .map((i) => i.name === 'reading' ? i.dataset.height + '-' + i.dataset.direction : i.name);"""
# The keys of a French layout's digit row and of its key where others
# have the point, as a device in keyboard mode presses them: {character
# the device means: [code, what the layout types]}.
FRENCH = {"1": ["Digit1", "&"], "2": ["Digit2", "é"], "3": ["Digit3", "\""], "4": ["Digit4", "'"],
          "5": ["Digit5", "("], "6": ["Digit6", "-"], "7": ["Digit7", "è"], "8": ["Digit8", "_"],
          "9": ["Digit9", "ç"], "0": ["Digit0", "à"], ".": ["Comma", ";"], "-": ["Minus", ")"]}
PRESS = """
const [codes, enter] = arguments;
for (const [code, key] of codes) {
    const target = document.activeElement;
    const down = new KeyboardEvent('keydown', {key, code, bubbles: true, cancelable: true});
    // A key the page leaves to the browser types its own character, as it would.
    if (target.dispatchEvent(down) && key.length === 1) {
        target.setRangeText(key, target.selectionStart, target.selectionEnd, 'end');
        target.dispatchEvent(new InputEvent('input', {bubbles: true, data: key, inputType: 'insertText'}));
    }
}
if (enter) document.activeElement.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', code: 'Enter', bubbles: true, cancelable: true}));"""


class GaugeText(GaugePage):
    def test_device_texts_made_plain_in_each_unit(self):
        for unit, (sent, plain) in DEVICE_BURSTS.items():
            what = f"a {unit} bore column, the gauge sends {sent}"
            rows = self.sheet_of(1)
            Select(self.driver.find_element(By.ID, "sheet-bore-unit")).select_by_value(unit)
            self.open_readings(rows[0])
            reading_box(rows[0], HEIGHT_ORDER[0]).click()
            reading_box(rows[0], HEIGHT_ORDER[0]).send_keys("".join(text + "\n" for text in sent))
            self.wait_until(lambda: self.driver.execute_script(READINGS)[0] == dict(zip(HEIGHT_ORDER, plain)),
                            f"{what}: each box holds the text the program reads")
            names = ["top, thrust", "top, pin axis", "middle, thrust", "middle, pin axis", "bottom, thrust",
                     "bottom, pin axis"]
            # The comma's key is taken for the decimal mark as it is pressed,
            # so that text arrives plain.
            self.assertEqual(self.driver.execute_script(DEVICE_FROM),
                             ["From the gauge: " + "; ".join(f"{n} “{t}”" for n, t in zip(names, sent) if "," not in t) + "."],
                             f"{what}: the gauge's own texts beside")
            self.assertEqual(self.driver.execute_script(INVALID, rows[0]), [], f"{what}: nothing refused")
            reading_box(rows[0], "1-thrust").send_keys("86")
            self.assertNotIn("top, thrust", self.driver.execute_script(DEVICE_FROM)[0],
                             f"{what}: a box typed over drops its gauge text")
            self.assertNoScriptFaults(what)

    def test_device_values_and_other_units(self):
        rows = self.sheet_of(1)
        for name in ["piston", "bore", "clearance"]:
            Select(self.driver.find_element(By.ID, f"sheet-{name}-unit")).select_by_value("mm")
        rows[0].find_element(By.NAME, "piston").send_keys("01A+0085.9600\n")
        self.assertEqual(self.focused(), (0, "bore"), "the piston's Enter")
        self.wait_until(lambda: rows[0].find_element(By.NAME, "piston").get_attribute("value") == "85.9600",
                        "the piston from the gauge made plain")
        self.open_readings(rows[0])
        reading_box(rows[0], "1-thrust").click()
        reading_box(rows[0], "1-thrust").send_keys("3.3864 in\n86.012\n3.3863\n")
        self.wait_until(lambda: "mix-up" in rows[0].find_element(By.CLASS_NAME, "fit-reading").text,
                        "the reading in inches in a millimetre column refused")
        self.assertEqual(self.driver.execute_script(READINGS)[0]["1-thrust"], "3.3864 in", "another unit's text kept as sent")
        self.assertEqual(self.driver.execute_script(DEVICE_FROM),
                         ["From the gauge: piston “01A+0085.9600”. Top, thrust: “3.3864 in” is in inches, and this "
                          "column is in millimetres: choose inches for the column, or set the gauge to millimetres."],
                         "the gauge's texts and the one not taken")
        colours = self.driver.execute_script("""
            const note = arguments[0].querySelector('.device-from');
            const warning = getComputedStyle(document.getElementById('limits-problem')).color;
            return [getComputedStyle(note).color === warning,
                    [...note.querySelectorAll('.device-refused')].map((s) => getComputedStyle(s).color === warning)];""", rows[0])
        self.assertEqual(colours, [False, [True]], "what the gauge sent is no warning; the text not taken is one")
        self.assertEqual(sorted(self.driver.execute_script(INVALID, rows[0])), ["1-thrust", "2-thrust"],
                         "the text in inches and the reading that is likely inches marked")
        self.assertIn("Thrust reading at height 2 (middle), “3.3863”: refused as a likely unit mix-up: as millimetres "
                      "it is far from the piston, but as inches it would be close.",
                      rows[0].find_element(By.CLASS_NAME, "fit-reading").text, "the mix-up in words")
        notes = self.driver.execute_script(DEVICE_FROM)
        self.driver.find_element(By.ID, "add-cylinder").click()
        self.assertEqual(self.driver.execute_script(DEVICE_FROM), notes + [""], "the gauge's texts kept as the rows are drawn again")
        second = support.sheet_rows(self.driver)[1]
        second.find_element(By.NAME, "piston").send_keys("85.960\n")
        self.driver.switch_to.active_element.send_keys("01A+0003.3863\n")
        self.wait_until(lambda: "mix-up" in second.find_element(By.CLASS_NAME, "row-warning").text,
                        "a bore in inches in a millimetre column refused")
        self.assertEqual(second.find_element(By.CLASS_NAME, "row-warning").text,
                         "⚠ The bore “3.3863” is refused as a likely unit mix-up: as millimetres it is far from the "
                         "piston, but as inches it would be close. Give it in millimetres, or check the gauge's unit.",
                         "the bore's mix-up in words")
        self.assertEqual((self.driver.execute_script(INVALID, second),
                          second.find_element(By.CSS_SELECTOR, '[data-dimension="bore"] .value-note').text,
                          second.find_element(By.CLASS_NAME, "verdict").text),
                         (["bore"], "not used: likely inches", ""), "the bore marked, no verdict on it")
        bore = second.find_element(By.NAME, "bore")
        bore.send_keys(Keys.CONTROL, "a")
        bore.send_keys("86.012\n")
        self.wait_until(lambda: "0.0520" in second.find_element(By.CLASS_NAME, "computed").text,
                        "the bore in millimetres run: " + second.find_element(By.CLASS_NAME, "computed").text)
        self.assertEqual((self.driver.execute_script(INVALID, second), second.find_element(By.CLASS_NAME, "row-warning").text),
                         ([], ""), "the bore typed again in millimetres no longer marked")
        self.assertNoScriptFaults("device values")

    def test_keys_by_their_place_under_a_french_layout(self):
        rows = self.sheet_of(2)
        self.open_readings(rows[0])
        reading_box(rows[0], "1-thrust").click()
        for text in GAUGE[:6]:
            self.driver.execute_script(PRESS, [FRENCH[c] for c in text], True)
        self.assertEqual(self.driver.execute_script(READINGS)[0], dict(zip(HEIGHT_ORDER, GAUGE[:6])),
                         "a French layout's keys, each reading ended by Enter")
        self.assertEqual(self.focused(), (1, "1-thrust"), "on to the next cylinder")
        self.driver.execute_script(PRESS, [["Numpad8", "8"], ["Numpad6", "6"], ["NumpadDecimal", ","], ["Numpad5", "5"],
                                           ["Minus", "ß"], ["Period", ":"], ["KeyA", "q"]], False)
        self.assertEqual(self.driver.execute_script(READINGS)[1]["1-thrust"], "86.5-.q",
                         "the number pad, a German minus, a French point; a letter as its layout types it")
        rows[1].find_element(By.NAME, "piston").click()
        self.driver.execute_script(PRESS, [FRENCH["8"], FRENCH["6"]], False)
        self.assertEqual(rows[1].find_element(By.NAME, "piston").get_attribute("value"), "_-",
                         "outside the readings, keys type what the layout types")


if __name__ == "__main__":
    support.main()
