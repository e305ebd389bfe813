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


class GaugeEntry(support.PageTest):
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


if __name__ == "__main__":
    support.main()
