#!/usr/bin/python3
"""Bore readings typed as a dial gauge's deviations from a master, through
the keyboard: the mode chosen and the master typed, each deviation's size
under its box, the taper of those sizes, the CSV's lines and the CSV opened
again, the print, a reload, the link, the undo of the mode's change, the
master converted with the bore column, the master and a deviation refused
out loud, and a row on a phone 360 px wide."""

import csv
import io
import os
import shutil
import tempfile
import urllib.parse

from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import support
from test_layout import OVERFLOW

DEVIATIONS = {"1-thrust": "0.004", "1-pin": "+0.002", "2-thrust": "0", "2-pin": "-0.001", "3-thrust": "-0.010",
              "3-pin": "-0.000"}
# Each size as the program printed it for the master 86.000 mm.
SIZES = {"1-thrust": "86.0040", "1-pin": "86.0020", "2-thrust": "86.0000", "2-pin": "85.9990", "3-thrust": "85.9900",
         "3-pin": "86.0000"}
TAPER = ("Taper 0.0140 mm (0.0006 in.), in the thrust direction: the bore is larger at the top than at the bottom "
         "(top 86.0040 mm, bottom 85.9900 mm).")
NO_MASTER = ("The readings are deviations from a master, and no master is given: give the master's size, and the "
             "readings are measured; until then none is.")
DEFINITION = ("Each reading is the dial's deviation from the master, as typed; its size is the program's run of the "
              "master and the deviation: the deviation as the clearance over the master above zero, under it below "
              "zero.")
ROW_SCREENSHOT = "/tmp/deviation_row_360.png"


def reading_boxes(row):
    return {box.get_attribute("data-height") + "-" + box.get_attribute("data-direction"): box
            for box in row.find_elements(By.CSS_SELECTOR, 'input[name="reading"]')}


def shown(driver):
    """Each reading's text as typed, the size under it and the keys its box
    offers a phone, the taper, and the settings."""
    row = support.sheet_rows(driver)[0]
    return {
        "readings": {key: (box.get_property("value"),
                           box.find_element(By.XPATH, "following-sibling::span[@class='reading-size']").text)
                     for key, box in reading_boxes(row).items()},
        "keys": sorted({box.get_attribute("inputmode") for box in reading_boxes(row).values()}),
        "taper": row.find_element(By.CLASS_NAME, "taper").text,
        "mode": driver.find_element(By.ID, "reading-mode").get_property("value"),
        "master": driver.find_element(By.ID, "master").get_property("value"),
    }


# A deviation's box offers a phone's full keyboard: some decimal keypads
# have no minus sign.
EXPECTED = {"readings": {key: (DEVIATIONS[key], SIZES[key]) for key in DEVIATIONS}, "keys": ["text"], "taper": TAPER,
            "mode": "deviation", "master": "86.000"}


class Deviations(support.PageTest):
    def start(self):
        """A row in mm, the mode chosen and the master typed from the
        keyboard, then the deviations typed."""
        self.open("units=mm,mm,mm")
        support.fill_sheet(self.driver, [{"piston": "85.960"}])
        mode = self.driver.find_element(By.ID, "reading-mode")
        mode.send_keys(Keys.ARROW_DOWN)
        mode.send_keys(Keys.TAB)
        active = self.driver.switch_to.active_element
        self.assertEqual(active.get_attribute("id"), "master", "the master follows the mode from the keyboard")
        active.send_keys("86.000")
        support.type_readings(support.sheet_rows(self.driver)[0], DEVIATIONS)
        support.sheet_state(self.driver)

    def wait_shown(self, expected, what):
        try:
            support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: shown(d) == expected)
        except TimeoutException:
            pass
        self.assertEqual(shown(self.driver), expected, what)

    def test_deviations_give_sizes_kept_in_the_csv_print_storage_and_link(self):
        self.start()
        self.wait_shown(EXPECTED, "the deviations typed, each with its size")
        row = support.sheet_rows(self.driver)[0]
        self.assertEqual(row.find_element(By.CLASS_NAME, "fit-reading").text,
                         "The largest reading, the thrust reading at height 1 (top), 86.0040 mm, is the bore the "
                         "piston is fitted to.")
        self.assertIn("Piston: 3.3843 in., Bore: 3.3860 in., Clearance: 0.0017 in.",
                      row.find_element(By.CLASS_NAME, "report").get_attribute("textContent"))
        self.assertTrue(self.driver.find_element(By.ID, "reading-definitions").text.startswith(DEFINITION + " "),
                        self.driver.find_element(By.ID, "reading-definitions").text)

        raw, _ = support.download(self, "sheet-csv")
        table = list(csv.reader(io.StringIO(raw.decode("utf-8-sig"), newline="")))
        setup = {line[0]: line[1:] for line in table if line and line[0] in ("Reading mode", "Master")}
        self.assertEqual(setup, {"Reading mode": ["Deviations from a master"], "Master": ["86.000", "mm"]},
                         f"the CSV's set-up: {table[:30]}")
        titles = next(line for line in table if line and line[0] == "Cylinder")
        cells = dict(zip(titles, table[table.index(titles) + 1]))
        self.assertEqual({title: cells[title] for title in ("Top thrust as typed", "Top thrust size (in)",
                                                            "Top thrust size (mm)", "Middle pin axis as typed",
                                                            "Middle pin axis size (mm)")},
                         {"Top thrust as typed": "0.004 mm", "Top thrust size (in)": "3.3860",
                          "Top thrust size (mm)": "86.0040", "Middle pin axis as typed": "'-0.001 mm",
                          "Middle pin axis size (mm)": "85.9990"}, f"the CSV's row: {cells}")

        # On paper each deviation prints as typed, its size under it.
        printed = support.printed_text(self.driver)
        for key, text in DEVIATIONS.items():
            self.assertIn(text + "\n" + SIZES[key], printed, f"{key} on paper")

        self.driver.refresh()
        support.wait_ready(self.driver)
        support.sheet_state(self.driver)
        self.wait_shown(EXPECTED, "after a reload, from the browser's storage")

        address = urllib.parse.urlsplit(self.driver.current_url).query
        query = urllib.parse.parse_qs(address)
        self.assertEqual((query.get("reading-mode"), query.get("master"), query.get("r1-2p")),
                         (["deviation"], ["86.000"], ["-0.001"]), f"the link {address}")
        self.open(address)
        support.sheet_state(self.driver)
        self.wait_shown(EXPECTED, f"opened from the link {address}, nothing kept")

        # The CSV opens again as an engine of its own, and downloads again
        # byte for byte.
        self.open()
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "deviations.csv")
            with open(path, "wb") as f:
                f.write(raw)
            self.driver.find_element(By.ID, "sheet-open").send_keys(path)
            support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(
                lambda d: "deviations.csv" in d.find_element(By.ID, "sheet-open-note").text)
        support.sheet_state(self.driver)
        self.wait_shown(EXPECTED, "the CSV opened again")
        self.assertEqual(support.download(self, "sheet-csv")[0], raw, "the CSV opened again, downloaded again")
        self.assertNoScriptFaults("deviations")

    def test_the_change_of_mode_is_undone(self):
        self.start()
        self.wait_shown(EXPECTED, "the deviations typed")
        self.driver.find_element(By.ID, "reading-mode").send_keys(Keys.ARROW_UP)
        as_sizes = {**EXPECTED, "mode": "size", "readings": {key: (text, "") for key, text in DEVIATIONS.items()},
                    "keys": ["decimal"], "taper": ""}
        self.wait_shown(as_sizes, "the readings taken as sizes: no size under a box, and no taper of them")
        undo = self.driver.find_element(By.ID, "sheet-undo")
        self.assertEqual((undo.is_displayed(), undo.text), (True, "Undo the change of what the readings are"))
        undo.click()
        support.sheet_state(self.driver)
        self.wait_shown(EXPECTED, "the mode's change undone")
        # Sizes need no master, and are not defined as deviations.
        self.driver.find_element(By.ID, "reading-mode").send_keys(Keys.ARROW_UP)
        self.driver.find_element(By.ID, "master").send_keys(Keys.CONTROL, "a", Keys.BACKSPACE)
        self.wait_shown({**as_sizes, "master": ""}, "sizes without a master")
        self.assertEqual(self.driver.find_element(By.ID, "limits-problem").text, "", "sizes need no master")
        self.assertFalse(self.driver.find_element(By.ID, "reading-definitions").text.startswith(DEFINITION),
                         "sizes are not defined as deviations")

    def test_the_master_and_a_deviation_refused_out_loud(self):
        self.start()
        master = self.driver.find_element(By.ID, "master")
        master.send_keys(Keys.CONTROL, "a")
        master.send_keys("86,000")
        unmeasured = {**EXPECTED, "master": "86,000", "taper": "",
                      "readings": {key: (text, "") for key, text in DEVIATIONS.items()}}
        self.wait_shown(unmeasured, "a master not read whole: nothing measured")
        problems = self.driver.find_element(By.ID, "limits-problems")
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: problems.text != "")
        self.assertEqual(problems.text, "The master “86,000” is not read whole: the program stops at the comma in "
                         "86,000. Use 86.000")
        self.assertEqual(master.get_attribute("aria-invalid"), "true")
        problems.find_element(By.TAG_NAME, "button").click()
        support.sheet_state(self.driver)
        self.wait_shown(EXPECTED, "the master's fix used")
        self.assertIsNone(master.get_attribute("aria-invalid"))

        master.send_keys(Keys.CONTROL, "a")
        master.send_keys("0")
        self.wait_shown({**unmeasured, "master": "0"}, "a master at zero: nothing measured")
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: problems.text != "")
        self.assertEqual(problems.text, "The master “0” is not used: it reads as a value at or below zero, and a "
                         "size is above zero.")
        master.send_keys(Keys.BACKSPACE)
        self.wait_shown({**unmeasured, "master": ""}, "no master: nothing measured")
        body = self.driver.find_element(By.TAG_NAME, "body").text
        self.assertEqual((body.count(NO_MASTER), self.driver.find_element(By.ID, "limits-problem").text),
                         (1, NO_MASTER), "no master, said once")

        master.send_keys("86.000")
        # A fix draws the rows again: each box is found anew.
        box = lambda: reading_boxes(support.sheet_rows(self.driver)[0])["2-pin"]
        fix = lambda: support.sheet_rows(self.driver)[0].find_element(By.CSS_SELECTOR, ".fit-reading .fix")
        box().send_keys(Keys.CONTROL, "a")
        # A phone's minus (U+2212); the comma's key types a point in a reading.
        box().send_keys("−0,001")
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: box().get_attribute("aria-invalid") == "true")
        fit = support.sheet_rows(self.driver)[0].find_element(By.CLASS_NAME, "fit-reading").text
        self.assertIn("Pin reading at height 2 (middle), “−0.001”: “−0.001” has a typographic minus sign (−), which "
                      "the program does not read", fit)
        self.assertEqual(fix().text, "Use -0.001")
        fix().click()
        support.sheet_state(self.driver)
        self.wait_shown(EXPECTED, "the deviation's fix used: a plain minus")
        self.assertIsNone(box().get_attribute("aria-invalid"))


    def test_the_master_converts_with_the_bore_column(self):
        self.start()
        self.wait_shown(EXPECTED, "the deviations typed")
        self.driver.find_element(By.ID, "sheet-bore-unit").send_keys(Keys.ARROW_DOWN)
        note = self.driver.find_element(By.ID, "sheet-unit-note")
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: note.find_elements(By.CLASS_NAME, "convert-units"))
        self.assertIn("86.000 mm is 86000 µm", note.text, "the master among the bore column's numbers")
        note.find_element(By.CLASS_NAME, "convert-units").click()
        support.sheet_state(self.driver)
        in_um = {**EXPECTED, "master": "86000",
                 "readings": {"1-thrust": ("4", "86004.0"), "1-pin": ("2", "86002.0"), "2-thrust": ("0", "86000.0"),
                              "2-pin": ("-1", "85999.0"), "3-thrust": ("-10", "85990.0"), "3-pin": ("-0", "86000.0")},
                 "taper": "Taper 14.0 µm (0.0006 in., 0.0140 mm), in the thrust direction: the bore is larger at the "
                          "top than at the bottom (top 86004.0 µm, bottom 85990.0 µm)."}
        self.wait_shown(in_um, "the master and the deviations converted to µm: the same sizes")


class OnAPhone(support.PageTest):
    def test_a_row_of_deviations_fits_360_px(self):
        support.resize(self.driver, support.SMALL_PHONE)
        self.open("units=mm,mm,mm&reading-mode=deviation&master=86.000&cylinder=1&piston=85.960&bore=&clearance=&" +
                  "&".join(f"r1-{key[0]}{key[2]}={urllib.parse.quote(text)}" for key, text in DEVIATIONS.items()))
        support.sheet_state(self.driver)
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: {key: size for key, (_, size) in shown(d)["readings"].items()} == SIZES)
        found = self.driver.execute_script(OVERFLOW)
        self.assertEqual((found["page"], found["wider"], found["cut"]), (0, [], []),
                         f"a row of deviations at 360 px: {found}")
        row = support.sheet_rows(self.driver)[0]
        self.driver.execute_script("arguments[0].scrollIntoView()", row)
        row.screenshot(ROW_SCREENSHOT)
        shutil.copy(ROW_SCREENSHOT, support.out_dir())
        self.assertEqual(support.run_axe(self.driver), [], "axe, a row of deviations at 360 px")


if __name__ == "__main__":
    support.main()
