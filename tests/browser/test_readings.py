#!/usr/bin/python3
"""A bore measured as the manual measures it: a row's six readings typed in
the bore column's unit, its taper and out-of-round shown against their
limits, the reading the piston is fitted to as the row's bore, the piston's
ID and a note; all of it in the link (a sheet of 16 rows of six readings
included), in the saved engine, in the CSV and in print."""

import csv
import io
import urllib.parse

import support
from support import By, Select

READINGS = {"1-thrust": "101.612", "1-pin": "101.603", "2-thrust": "101.608", "2-pin": "101.600",
            "3-thrust": "101.601", "3-pin": "101.598"}


def shown_geometry(driver, index=0):
    return driver.execute_script("""
        const row = document.querySelectorAll('#sheet tbody tr')[arguments[0]];
        const part = (s) => { const e = row.querySelector(s); return [e.textContent, e.getAttribute('data-verdict')]; };
        return {taper: part('.taper'), outOfRound: part('.out-of-round'), fit: row.querySelector('.fit-reading').textContent};""",
        index)


# Links of one row in inches, each with the words its fit reading then
# says, exactly: what each reading came to and which the piston is fitted to.
FIT_READING_WORDS = [
    # A reading of a space alone is given, and no number: said so, not
    # passed over as empty.
    ("r1-1t=%20&r1-1p=3.0010",
     "The largest reading, the pin reading at height 1 (top), 3.0010 in., is the bore the piston is fitted to. "
     "Thrust reading at height 1 (top), “ ”: The program finds no number in it."),
    # The rule's reading is not given; the top pin reading refused is no
    # stand-in for it.
    ("fit-rule=thrust-1&r1-1p=abc&r1-2t=3.0010",
     "No thrust reading at height 1 (top) is given, so there is no bore to fit a piston to. "
     "Pin reading at height 1 (top), “abc”: The program finds no number in it."),
    # A fit rule the page does not know is the default rule, the largest.
    ("fit-rule=thrust-4&r1-1t=3.0010&r1-1p=3.0020",
     "The largest reading, the pin reading at height 1 (top), 3.0020 in., is the bore the piston is fitted to."),
]


class Readings(support.PageTest):
    def test_the_fit_reading_says_what_each_reading_came_to(self):
        for query, words in FIT_READING_WORDS:
            self.open("units=in,in,in&cylinder=1&piston=3&bore=&clearance=&" + query)
            support.sheet_state(self.driver)
            self.assertEqual(shown_geometry(self.driver)["fit"], words, f"?{query}: the fit reading's words")

    def open_row(self):
        self.open("units=mm,mm,mm&piston=101.545&bore=&clearance=")
        Select(self.driver.find_element(By.ID, "limits-unit")).select_by_value("mm")
        for box, text in (("taper-max", "0.01"), ("out-of-round-max", "0.01")):
            self.driver.find_element(By.ID, box).send_keys(text)
        support.type_readings(support.sheet_rows(self.driver)[0], READINGS)
        return support.sheet_state(self.driver)[0]

    def test_taper_out_of_round_and_the_fitting_reading(self):
        row = self.open_row()
        taper = support.run_native(["-m", "-b", "101.612", "-p", "101.601"])
        rounds = support.run_native(["-m", "-b", "101.612", "-p", "101.603"])
        shown = shown_geometry(self.driver)
        self.assertIn(support.report_values(taper["out"])["clearance"][1], shown["taper"][0], "the taper's figure")
        self.assertEqual(shown["taper"][1], "over", "taper 0.0110 mm against 0.01 mm")
        self.assertIn("honed or bored", shown["taper"][0], "over the limit: said in words")
        self.assertIn(support.report_values(rounds["out"])["clearance"][1], shown["outOfRound"][0], "the out-of-round")
        self.assertEqual(shown["outOfRound"][1], "within", "out-of-round 0.0090 mm against 0.01 mm")
        self.assertIn("thrust reading at height 1", shown["fit"], "the largest reading is the top thrust")
        self.assertEqual(row["report"], support.run_native(["-m", "-p", "101.545", "-b", "101.612"])["out"],
                         "the row runs with the fitting reading as its bore")
        definitions = self.driver.find_element(By.ID, "reading-definitions").text
        self.assertTrue("Taper" in definitions and "Out-of-round" in definitions, "the definitions on the page")

        Select(self.driver.find_element(By.ID, "fit-rule")).select_by_value("thrust-2")
        row = support.sheet_state(self.driver)[0]
        self.assertEqual(row["report"], support.run_native(["-m", "-p", "101.545", "-b", "101.608"])["out"],
                         "fitted to the middle thrust reading")

    def test_kept_in_the_link_storage_csv_and_print(self):
        self.open_row()
        row = support.sheet_rows(self.driver)[0]
        row.find_element(By.NAME, "piston-id").send_keys("P7")
        row.find_element(By.NAME, "row-note").send_keys("skirt scuffed")
        self.driver.find_element(By.ID, "reading-depth-1").send_keys("20 mm")
        support.sheet_state(self.driver)
        before = shown_geometry(self.driver)
        address = self.driver.current_url
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(address).query)
        self.assertEqual(query.get("r1-1t"), ["101.612"], f"a reading in the address {address}")

        raw, _ = support.download(self, "sheet-csv")
        table = list(csv.reader(io.StringIO(raw.decode("utf-8-sig"), newline="")))
        start = next(i for i, line in enumerate(table) if line and line[0] == "Cylinder")
        line = dict(zip(table[start], table[start + 1]))
        self.assertEqual((line["Piston ID"], line["Note"], line["Top thrust as typed"], line["Taper (mm)"],
                          line["Taper verdict"], line["Fitting reading"]),
                         ("P7", "skirt scuffed", "101.612 mm", "0.0110", "over", "Top thrust"), f"the CSV: {line}")
        # Closed, the readings still print: the page opens them for the paper.
        self.driver.execute_script("document.querySelector('#sheet tbody details.readings').open = false;"
                                   "window.dispatchEvent(new Event('beforeprint'));")
        printed = support.printed_text(self.driver)
        self.driver.execute_script("window.dispatchEvent(new Event('afterprint'));")
        # 101.598, the bottom pin reading, is in no sentence of the row.
        for text in ("101.598", "P7", "skirt scuffed", "20 mm", "Taper"):
            self.assertIn(text, printed, f"printed: {text}")

        for what, query_string, keep in (("the link", urllib.parse.urlsplit(address).query, False),
                                         ("storage", "", True)):
            self.open(query_string, keep_storage=keep)
            support.sheet_state(self.driver)
            self.assertEqual(shown_geometry(self.driver), before, f"reopened from {what}")
            row = support.sheet_rows(self.driver)[0]
            self.assertEqual(row.find_element(By.NAME, "piston-id").get_property("value"), "P7", f"{what}: the ID")

    def test_a_link_of_sixteen_rows_of_six_readings(self):
        pairs = [("units", "mm,mm,mm")]
        for n in range(1, 17):
            pairs += [("cylinder", str(n)), ("piston", "101.545"), ("bore", ""), ("clearance", "")]
        for n in range(1, 17):
            for key, text in READINGS.items():
                height, direction = key.split("-")
                pairs.append((f"r{n}-{height}{direction[0]}", text))
        query = urllib.parse.urlencode(pairs)
        self.open(query)
        rows = support.sheet_state(self.driver)
        self.assertEqual(len(rows), 16, f"a link of {len(query)} characters")
        self.assertTrue(all(r["status"] == "0" for r in rows), "every row run")
        print(f"a link of 16 rows of six readings: {len(self.driver.current_url)} characters")


class WithoutTheModule(support.PageTest):
    fresh_origin = True

    def test_a_row_of_readings_says_the_program_could_not_be_run(self):
        self.server.failing = True
        pairs = [("units", "mm,mm,mm"), ("piston", "101.545"), ("bore", ""), ("clearance", ""),
                 ("grades", "1 101.54 101.55"), ("target-clearance", "0.05"), ("band-min", "0.04"),
                 ("band-max", "0.07"), ("band-unit", "mm"), ("temperature-block", "30")]
        pairs += [(f"r1-{key[0]}{key[2]}", text) for key, text in READINGS.items()]
        self.open(urllib.parse.urlencode(pairs))
        row = support.sheet_state(self.driver)[0]
        self.assertEqual(row["status"], "-1", "the row says the program could not be run")
        raw, _ = support.download(self, "sheet-csv")
        self.assertIn(b"Top thrust as typed", raw, "the CSV still downloads")
        self.assertNoScriptFaults("readings, grades and sizes without the module")


if __name__ == "__main__":
    support.main()
