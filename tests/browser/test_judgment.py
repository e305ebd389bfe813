#!/usr/bin/python3
"""What a shop acts on, typed as a mechanic types it: a bore wider at the
bottom than its taper limit allows heads its row, holds back its band
verdict, is counted over a limit and carried so into the CSV and the
print; the machinist's sizes are checked against the bore measured, on
the row and on the card; and a warm block's warning is in the summary and
the CSV."""

import csv
import io

import support
from support import By

# An 86 mm bore 0.015 mm wider at the bottom in the thrust direction, and
# one whose largest reading, 86.025, is above a piston's hone-to size.
WIDE_BOTTOM = {"1-thrust": "86.010", "1-pin": "86.012", "3-thrust": "86.025", "3-pin": "86.010"}
OVER_HONE_TO = {"1-thrust": "86.016", "1-pin": "86.020", "3-thrust": "86.025", "3-pin": "86.018"}
BAND = ("0.030", "0.050", "mm")


def row_parts(driver, index=0):
    return driver.execute_script("""
        const row = document.querySelectorAll('#sheet tbody tr')[arguments[0]];
        const part = (s) => { const e = row.querySelector(s); return [e.textContent, e.getAttribute('data-verdict')]; };
        return {machineFirst: part('.machine-first'), taper: part('.taper'), verdict: part('.verdict'),
                check: part('.size-check'), honeTo: part('.hone-to')[0]};""", index)


def csv_lines(test):
    raw, _ = support.download(test, "sheet-csv")
    table = list(csv.reader(io.StringIO(raw.decode("utf-8-sig"), newline="")))
    start = next(i for i, line in enumerate(table) if line and line[0] == "Cylinder")
    return table[:start], [dict(zip(table[start], line)) for line in table[start + 1:]]


class Judgment(support.PageTest):
    def open_sheet(self, rows):
        """rows: [(piston, readings)], typed into a sheet in mm with the band."""
        self.open("units=mm,mm,mm")
        support.set_band(self.driver, BAND, prefix="sheet-band")
        support.choose(self.driver, "limits-unit", "mm")
        support.fill_sheet(self.driver, [{"piston": piston} for piston, _ in rows])
        for row, (_, readings) in zip(support.sheet_rows(self.driver), rows):
            support.type_readings(row, readings)
        return support.sheet_state(self.driver)

    def test_a_bore_over_its_taper_limit_is_machined_first(self):
        self.open_sheet([("85.980", WIDE_BOTTOM), ("85.975", {"1-thrust": "86.020", "3-thrust": "86.020"})])
        self.driver.find_element(By.ID, "taper-max").send_keys("0.010")
        support.sheet_state(self.driver)
        taper = support.run_native(["-m", "-b", "86.025", "-p", "86.010"])
        size = support.report_values(taper["out"])["clearance"][1]
        parts = row_parts(self.driver)
        self.assertEqual(size, "0.0150", "the taper's size, the larger reading the bore of the run")
        self.assertIn(f"Taper {size} mm", parts["taper"][0], "the taper by its size")
        self.assertIn("larger at the bottom", parts["taper"][0], "the words say which end")
        self.assertEqual(parts["taper"][1], "over", "0.0150 mm against 0.010 mm")
        self.assertTrue(parts["machineFirst"][0].startswith("✗ Machine this bore first"), parts["machineFirst"])
        self.assertEqual(parts["machineFirst"][1], "over", "the headline in the warning colour")
        self.assertIsNone(parts["verdict"][1], f"no green mark on a bore to be machined: {parts['verdict']}")
        self.assertNotIn("✓", parts["verdict"][0])
        self.assertIn("within the band", parts["verdict"][0], "the fit as measured, in words")
        second = row_parts(self.driver, 1)
        self.assertEqual((second["machineFirst"][0], second["verdict"][1]), ("", "within"), "a straight bore's verdict")

        summary = self.driver.find_element(By.ID, "summary").text
        self.assertIn("2 cylinders: 1 within the band, 1 over a taper or out-of-round limit.", summary)
        self.assertIn("The largest taper is 0.0150 mm", summary)
        _, lines = csv_lines(self)
        self.assertEqual([(line["Verdict"], line["Taper (mm)"], line["Taper verdict"]) for line in lines],
                         [("Machine the bore first (as measured: within the band)", "0.0150", "over"),
                          ("Within the band", "0.0000", "within")], "the CSV")
        self.assertIn("Machine this bore first", support.printed_text(self.driver), "the print")

    def test_the_machinists_sizes_against_the_bore(self):
        self.open_sheet([("85.985", OVER_HONE_TO), ("86.000", OVER_HONE_TO)])
        self.assertEqual([row_parts(self.driver, i)["honeTo"] for i in range(2)], ["", ""],
                         "no target clearance: no machinist's sizes, and no word of them")
        for box, text in (("target-clearance", "0.030"), ("hone-allowance", "0.015")):
            self.driver.find_element(By.ID, box).send_keys(text)
        support.sheet_state(self.driver)
        hone = support.report_values(support.run_native(["-m", "-p", "85.985", "-c", "0.030"])["out"])["bore"][1]
        tight, fine = row_parts(self.driver, 0), row_parts(self.driver, 1)
        self.assertEqual(hone, "86.0150")
        self.assertIn(f"Hone to {hone} mm", tight["honeTo"])
        self.assertIn(f"honing cannot reach {hone} mm", tight["check"][0])
        self.assertIn("from 86.0250 mm", tight["check"][0], "the largest reading named")
        self.assertEqual(tight["check"][1], "over")
        # 86.000 + 0.030 = 86.030, bored to 86.015: below 86.025, so hone only.
        self.assertIn("Boring cannot reach 86.0150 mm", fine["check"][0])

        self.driver.execute_script("window.print = () => {};")
        self.driver.find_element(By.ID, "bore-to-print").click()
        card_text = "return document.getElementById('bore-to-card').textContent"
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: d.execute_script(card_text))
        card = self.driver.execute_script(card_text)
        self.assertIn("86.0250 mm", card, "the bore measured beside its bore-to size")
        self.assertIn("Piston too small", card)
        self.assertIn("Do not bore", card)
        _, lines = csv_lines(self)
        self.assertIn("Fit a larger grade or an oversize piston", lines[0]["Bore-to check"])

    def test_a_warm_block_is_said_in_the_summary_and_the_csv(self):
        self.open_sheet([("85.980", WIDE_BOTTOM)])
        self.driver.find_element(By.ID, "temperature-block").send_keys("30")
        self.driver.find_element(By.ID, "temperature-pistons").send_keys("15")
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: "The block: Measured at 30 °C" in d.find_element(By.ID, "summary").text)
        self.assertIn("The pistons: Measured at 15 °C, colder than", self.driver.find_element(By.ID, "summary").text,
                      "each part's warning under its own name")
        header, _ = csv_lines(self)
        warning = [line for line in header if line and line[0] == "Temperature warning"]
        self.assertEqual(len(warning), 1, header)
        self.assertTrue(warning[0][1].startswith("The block: Measured at 30 °C, warmer than 18–22 °C."), warning)
        support.color_scheme(self.driver, "light", media="print")
        try:
            printed = self.driver.execute_script("""
                const summary = document.getElementById('summary');
                return summary.getClientRects().length > 0 ? summary.innerText : '';""")
        finally:
            support.color_scheme(self.driver, "light")
        self.assertIn("The block: Measured at 30 °C", printed, "the summary as it prints")


class ReadOrRefused(support.PageTest):
    def invalid(self, ids):
        return {i: self.driver.find_element(By.ID, i).get_attribute("aria-invalid") for i in ids}

    def test_every_value_read_or_refused_out_loud(self):
        # A decimal comma typed is taken as a gauge's and made plain; one
        # that came in a link is read or refused as it stands.
        self.open("units=mm,mm,mm&cylinder=1&piston=85.980&bore=&clearance=&r1-1p=86,012")
        row = support.sheet_rows(self.driver)[0]
        support.type_readings(row, {key: text for key, text in {**WIDE_BOTTOM, "2-thrust": "86.0l2"}.items()
                                    if key != "1-pin"})
        support.sheet_state(self.driver)
        summary = row.find_element(By.CSS_SELECTOR, ".readings summary").text
        self.assertEqual(summary, "Bore readings (5 of 6 given, 3 read)", "the readings not read are counted")
        boxes = {box.get_attribute("data-height") + "-" + box.get_attribute("data-direction"): box
                 for box in row.find_elements(By.CSS_SELECTOR, 'input[name="reading"]')}
        self.assertEqual([key for key, box in boxes.items() if box.get_attribute("aria-invalid") == "true"],
                         ["1-pin", "2-thrust"], "each reading not read is marked")
        words = row.find_element(By.CLASS_NAME, "fit-reading").text
        self.assertIn("“86.0l2”: The program reads this as 86.0 millimetres", words, "a reading read in part named")
        self.assertEqual([b.text for b in row.find_elements(By.CSS_SELECTOR, ".fit-reading .fix")], ["Use 86.012"],
                         "a fix only where a plain edit mends the text")

        # The settings, typed as a phone or a document writes numbers.
        support.choose(self.driver, "limits-unit", "mm")
        typed = {"sheet-band-min": "\u22120.010", "sheet-band-max": "0.040", "taper-max": "0,010",
                 "target-clearance": "0,030", "temperature-block": "20,5", "grades": "A;85,960;85,970"}
        for box, text in typed.items():
            self.driver.find_element(By.ID, box).send_keys(text)
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: all(v == "true" for k, v in self.invalid(typed).items() if k != "sheet-band-max"))
        self.assertIsNone(self.invalid(["sheet-band-max"])["sheet-band-max"], "a bound read whole is not marked")
        self.assertEqual(self.invalid(["band-min"])["band-min"], "true", "the form's copy of the band too")
        problems = self.driver.execute_script("""
            return Object.fromEntries(['sheet-band-problems', 'limits-problems', 'bore-to-problems',
                'temperature-problems'].map((id) => [id, [...document.getElementById(id).querySelectorAll('li')]
                .map((li) => li.textContent)]));""")
        self.assertEqual(problems["sheet-band-problems"],
                         ["The band's minimum “\u22120.010” is not used: it is not a plain number. Use -0.010"])
        self.assertEqual(problems["limits-problems"],
                         ["The taper limit “0,010” is not used: it is not a plain number. Use 0.010"])
        self.assertIn("Use 0.030", problems["bore-to-problems"][0])
        self.assertIn("Use 20.5", problems["temperature-problems"][0])

        fix_all = self.driver.find_element(By.ID, "sheet-fix-all")
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: fix_all.is_displayed())
        fix_all.click()
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: d.find_element(By.ID, "taper-max").get_property("value") == "0.010")
        values = {box: self.driver.find_element(By.ID, box).get_property("value") for box in typed}
        self.assertEqual(values, {"sheet-band-min": "-0.010", "sheet-band-max": "0.040", "taper-max": "0.010",
                                  "target-clearance": "0.030", "temperature-block": "20.5",
                                  "grades": "A;85.960;85.970"}, "fix all: the settings")
        row = support.sheet_rows(self.driver)[0]
        reading = lambda height, direction: row.find_element(
            By.CSS_SELECTOR, f'input[data-height="{height}"][data-direction="{direction}"]').get_property("value")
        self.assertEqual(reading(1, "pin"), "86.012", "fix all: the reading")
        self.assertEqual(reading(2, "thrust"), "86.0l2", "a reading without a plain fix is left as typed")
        support.sheet_state(self.driver)
        self.assertEqual(self.invalid(typed), dict.fromkeys(typed), "nothing left marked")
        self.driver.find_element(By.ID, "sheet-undo").click()
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: d.find_element(By.ID, "taper-max").get_property("value") == "0,010")
        self.assertEqual(self.driver.find_element(By.ID, "sheet-band-min").get_property("value"), "\u22120.010",
                         "the undo brings every text back")

    def test_a_temperature_alone_is_fixed_by_fix_all(self):
        self.open()
        self.driver.find_element(By.ID, "temperature-block").send_keys("20,5")
        fix_all = self.driver.find_element(By.ID, "sheet-fix-all")
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: fix_all.is_displayed())
        fix_all.click()
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: d.find_element(By.ID, "temperature-block").get_property("value") == "20.5")


class MissedRevolution(support.PageTest):
    def test_a_reading_a_revolution_off_is_flagged(self):
        self.open("units=mm,mm,mm")
        support.fill_sheet(self.driver, [{"piston": "85.980"}])
        row = support.sheet_rows(self.driver)[0]
        support.type_readings(row, {"1-thrust": "86.012", "1-pin": "86.010", "2-thrust": "86.112", "2-pin": "86.011"})
        box = self.driver.find_element(By.ID, "dial-revolution")
        box.send_keys("0.1")
        support.sheet_state(self.driver)
        warning = support.sheet_rows(self.driver)[0].find_element(By.CLASS_NAME, "revolution-warning").text
        self.assertEqual(warning, "⚠ Thrust reading, middle, 86.1120 mm (3.3902 in.): it differs from every other "
                         "reading of this bore by half a revolution of the dial (0.1 mm) or more, so a revolution may "
                         "have been missed. Measure it again.")
        box.clear()
        box.send_keys("0,3")
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: "The dial's revolution is not used" in d.find_element(By.ID, "limits-problem").text)
        self.assertEqual(box.get_attribute("aria-invalid"), "true")
        support.sheet_state(self.driver)
        self.assertEqual(support.sheet_rows(self.driver)[0].find_element(By.CLASS_NAME, "revolution-warning").text, "",
                         "no revolution, no flag")


class UnitChange(support.PageTest):
    def test_a_unit_changed_under_values_keeps_or_converts_them_out_loud(self):
        self.open("units=mm,mm,mm")
        support.set_band(self.driver, BAND, prefix="sheet-band")
        support.fill_sheet(self.driver, [{"piston": "85.980", "bore": "86.020"}])
        before = support.sheet_state(self.driver)[0]["verdictText"]
        self.assertIn("Within the band", before)
        note = self.driver.find_element(By.ID, "sheet-unit-note")
        support.choose(self.driver, "sheet-band-unit", "um")
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: note.text)
        self.assertIn("“0.030”, “0.050” are kept as typed, now read as µm.", note.text, "said, not silent")
        self.assertIn("0.030 mm is 30 µm, 0.050 mm is 50 µm", note.text, "the conversion offered")
        note.find_element(By.CLASS_NAME, "convert-units").click()
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: d.find_element(By.ID, "sheet-band-min").get_property("value") == "30")
        self.assertEqual(self.driver.find_element(By.ID, "sheet-band-max").get_property("value"), "50")
        self.assertEqual(self.driver.find_element(By.ID, "band-unit").get_property("value"), "um", "the form's copy")
        self.assertIn("Within the band", support.compute_sheet(self.driver)[0]["verdictText"], "the same verdict")
        self.driver.find_element(By.ID, "sheet-undo").click()
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: d.find_element(By.ID, "sheet-band-min").get_property("value") == "0.030")

        # 86 mm in a column switched to inches: the mix-up named.
        support.choose(self.driver, "sheet-piston-unit", "in")
        row = support.sheet_state(self.driver)[0]
        self.assertIn("is over 2 m, larger than any engine's: was it typed in millimetres", row["computed"])
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: "convert-units" in d.find_element(By.ID, "sheet-unit-note").get_attribute("innerHTML"))
        self.driver.find_element(By.CSS_SELECTOR, "#sheet-unit-note .convert-units").click()
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: support.sheet_rows(d)[0].find_element(By.NAME, "piston").get_property("value") == "3.3850")

    def test_typing_after_a_unit_change_is_never_dropped(self):
        self.open("units=mm,mm,mm")
        support.set_band(self.driver, BAND, prefix="sheet-band")
        support.choose(self.driver, "sheet-band-unit", "um")
        note = self.driver.find_element(By.ID, "sheet-unit-note")
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: note.find_elements(By.CLASS_NAME, "convert-units"))
        box = self.driver.find_element(By.ID, "sheet-band-max")
        box.send_keys("5")
        note.find_element(By.CLASS_NAME, "convert-units").click()
        self.assertIn("were edited since, so they are left as they are", note.text)
        self.assertEqual((self.driver.find_element(By.ID, "sheet-band-min").get_property("value"), box.get_property("value")),
                         ("0.030", "0.0505"), "the typing kept")

    def test_a_temperature_unit_asks(self):
        self.open()
        self.driver.find_element(By.ID, "temperature-block").send_keys("21")
        for accept, unit in ((False, "C"), (True, "F")):
            support.choose(self.driver, "temperature-unit", "F")
            alert = support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: d.switch_to.alert)
            self.assertIn("cannot convert the temperatures", alert.text)
            alert.accept() if accept else alert.dismiss()
            self.assertEqual(self.driver.find_element(By.ID, "temperature-unit").get_property("value"), unit)
        support.WebDriverWait(self.driver, support.WAIT_SECONDS).until(
            lambda d: "21 °F, colder than 64–72 °F" in d.find_element(By.ID, "temperature-note").text)


if __name__ == "__main__":
    support.main()
