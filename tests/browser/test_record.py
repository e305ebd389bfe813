#!/usr/bin/python3
"""The build sheet as the engine's record: what is shown, printed, put in a
link or downloaded is always the run of what the row holds now; cylinders
keep their labels through removal, match, link, storage, CSV and print; an
action that drops or replaces what was typed can be undone; the comma fix
in the sheet and the match; units kept; one band for the engine; a 360 px
phone."""

import csv
import io
import urllib.parse

import support
from support import By, Keys, Select, WebDriverWait

# A V8 in millimetres against a band of 0.05 to 0.07 mm, as a new user
# typed it; cylinder 2 is the one edited.
V8_BAND = ("0.05", "0.07", "mm")
V8 = [("101.545", "101.600"), ("101.545", "101.600"), ("101.550", "101.610"), ("101.540", "101.605"),
      ("101.560", "101.615"), ("101.552", "101.607"), ("101.548", "101.603"), ("101.557", "101.612")]


def v8_address(rows=V8, extra=()):
    pairs = [("units", "mm,mm,mm"), ("band-min", V8_BAND[0]), ("band-max", V8_BAND[1]), ("band-unit", "mm"),
             ("engine", "V8 350")]
    for piston, bore in rows:
        pairs += [("piston", piston), ("bore", bore), ("clearance", "")]
    return urllib.parse.urlencode(pairs + list(extra))


def native_mm(piston, bore):
    """The native run of a V8 row and its printed values."""
    native = support.run_native(["-m", "-p", piston, "-b", bore])
    return native, support.report_values(native["out"])


def csv_table(raw):
    table = list(csv.reader(io.StringIO(raw.decode("utf-8-sig"), newline="")))
    start = next(i for i, line in enumerate(table) if line and line[0] == "Cylinder")
    return [dict(zip(table[start], line)) for line in table[start + 1:]]


def type_into(element, text):
    element.clear()
    element.send_keys(text)


def row_field(driver, index, name):
    return support.sheet_rows(driver)[index].find_element(By.NAME, name)


class NeverStale(support.PageTest):
    def test_an_edit_is_what_shows_exports_and_prints_without_compute(self):
        self.open(v8_address())
        support.sheet_state(self.driver)
        type_into(row_field(self.driver, 1, "piston"), "101.58")
        at_once = support.sheet_rows(self.driver)[1].text
        self.assertNotIn("Within", at_once, "cylinder 2 edited: the old verdict is gone at once")
        native, printed = native_mm("101.58", "101.600")
        verdict = support.expected_verdict(printed["clearance"], V8_BAND)
        self.assertEqual(verdict, "tight", "the fixture: cylinder 2 is tight once edited")

        raw, _ = support.download(self, "sheet-csv")
        line = csv_table(raw)[1]
        self.assertEqual((line["Piston as typed"], line["Piston (mm)"], line["Clearance (mm)"], line["Verdict"]),
                         ("101.58 mm", printed["piston"][1], printed["clearance"][1], "Tight"),
                         f"the CSV at once after the edit: {line}")
        printed_page = support.printed_text(self.driver)
        self.assertIn("Tight", printed_page, "printed at once after the edit: cylinder 2 is tight")
        row = support.sheet_state(self.driver)[1]
        self.assertEqual((row["report"], row["verdict"]), (native["out"], "tight"), "cylinder 2 on the page")

        address = self.driver.current_url
        self.assertEqual(urllib.parse.parse_qs(urllib.parse.urlsplit(address).query)["piston"][1], "101.58",
                         f"the address at once after the edit: {address}")

    def test_a_unit_changed_runs_the_rows_again(self):
        self.open(v8_address())
        support.sheet_state(self.driver)
        _, printed = native_mm(*V8[0])
        Select(self.driver.find_element(By.ID, "sheet-clearance-unit")).select_by_value("um")
        row = support.sheet_state(self.driver)[0]
        shown = support.sheet_rows(self.driver)[0].find_element(By.CSS_SELECTOR, ".computed-value .value").text
        microns = format(support.Decimal(printed["clearance"][1]).scaleb(3), "f")
        self.assertEqual(shown, microns, "the clearance column in µm: the value in µm")
        Select(self.driver.find_element(By.ID, "sheet-piston-unit")).select_by_value("in")
        native = support.run_native(["-p", V8[0][0], "-m", "-b", V8[0][1]])
        row = support.sheet_state(self.driver)[0]
        self.assertEqual((row["report"], row["verdict"]), (native["out"], "wont-fit"),
                         "the piston column in inches: the row run again, in inches")

    def test_the_form_follows_its_fields(self):
        self.open()
        support.compute_form(self.driver, {"piston": ("3", "in"), "clearance": ("0.003", "in")})
        support.clear_status(self.driver)
        type_into(self.driver.find_element(By.ID, "clearance"), "0.004")
        self.assertNotIn("3.0030", self.driver.find_element(By.ID, "answer").text, "edited: the old answer is gone")
        shown = support.page_result(self.driver)
        self.assertRun("the clearance edited, no Compute", shown, support.run_native(["-p", "3", "-c", "0.004"]))
        self.assertIn("3.0040 in.", shown["answer"], "the clearance edited: the answer")


class FirstVisit(support.PageTest):
    fresh_origin = True

    def test_a_download_waits_for_the_runs_on_a_slow_link(self):
        self.server.module_delay = 1.5
        # Not waiting for start-up, which waits for the module.
        self.driver.get(f"{self.origin}/index.html")
        support.fill_sheet(self.driver, [{"piston": "3", "clearance": "0.003"}])
        raw, _ = support.download(self, "sheet-csv")
        printed = support.report_values(support.run_native(["-p", "3", "-c", "0.003"])["out"])
        line = csv_table(raw)[0]
        self.assertEqual((line["Piston as typed"], line["Bore (in)"], line["Bore (mm)"]),
                         ("3 in", printed["bore"][0], printed["bore"][1]),
                         f"downloaded while the module was still coming: {line}")


class CylinderLabels(support.PageTest):
    def labels(self):
        return [row["cylinder"] for row in support.sheet_state(self.driver)]

    def test_labels_stay_with_their_rows(self):
        self.open(v8_address())
        self.assertEqual(self.labels(), [str(n) for n in range(1, 9)], "labels by default")
        type_into(support.sheet_rows(self.driver)[0].find_element(By.CLASS_NAME, "cylinder"), "A1")
        type_into(support.sheet_rows(self.driver)[2].find_element(By.CLASS_NAME, "cylinder"), "L3")
        support.sheet_rows(self.driver)[1].find_element(By.CSS_SELECTOR, ".remove-cylinder").click()
        labels = ["A1", "L3", "4", "5", "6", "7", "8"]
        self.assertEqual(self.labels(), labels, "cylinder 2 removed")
        rows = support.sheet_state(self.driver)
        self.assertEqual([r["inputs"]["bore"] for r in rows], [b for i, (_, b) in enumerate(V8) if i != 1],
                         "cylinder 2 removed: each bore beside its own label")
        self.assertIn("Remove cylinder L3", [b.get_attribute("aria-label") for b in
                                             self.driver.find_elements(By.CSS_SELECTOR, ".remove-cylinder")])

        raw, name = support.download(self, "sheet-csv")
        self.assertEqual([line["Cylinder"] for line in csv_table(raw)], labels, "the CSV's labels")
        self.assertEqual((raw[:3], name), (b"\xef\xbb\xbf", "pistfit-V8-350.csv"),
                         "the CSV: a byte-order mark, and named after the engine")
        printed = support.printed_text(self.driver)
        self.assertTrue(all(label in printed for label in ("A1", "L3")), "the printed labels")

        address = self.driver.current_url
        self.open(urllib.parse.urlsplit(address).query)
        self.assertEqual(self.labels(), labels, f"the labels from the address {address}")
        self.open(keep_storage=True)
        self.assertEqual(self.labels(), labels, "the labels from storage")

        support.sheet_rows(self.driver)[2].find_element(By.CSS_SELECTOR, ".move-up").click()
        labels[1:3] = labels[2], labels[1]
        rows = support.sheet_state(self.driver)
        self.assertEqual([(r["cylinder"], r["inputs"]["bore"]) for r in rows][1:3], [("4", V8[3][1]), ("L3", V8[2][1])],
                         "cylinder 4 moved up: its label and values with it")
        self.assertEqual(rows[1]["report"], native_mm(*V8[3])[0]["out"], "cylinder 4 moved up: its run with it")
        self.open(keep_storage=True)
        self.assertEqual(self.labels(), labels, "the order kept")

        add = self.driver.find_element(By.ID, "add-cylinder")
        add.click()
        new = self.labels()[-1]
        self.assertNotIn(new, labels, "an added row's label is one no row has")

    def test_a_match_keeps_the_labels_and_is_undone(self):
        self.open(v8_address())
        type_into(support.sheet_rows(self.driver)[0].find_element(By.CLASS_NAME, "cylinder"), "R1")
        before = support.sheet_state(self.driver)
        for box, values in (("match-bores", ["101.600", "101.610"]), ("match-pistons", ["101.545", "101.550"])):
            type_into(self.driver.find_element(By.ID, box), "\n".join(values))
        Select(self.driver.find_element(By.ID, "match-unit")).select_by_value("mm")
        self.driver.find_element(By.ID, "match-run").click()
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: len(support.sheet_rows(d)) == 2)
        self.assertEqual(self.labels(), ["R1", "2"], "the match: the labels of the rows it filled")
        undo = self.driver.find_element(By.ID, "sheet-undo")
        self.assertEqual((undo.is_displayed(), undo.text), (True, "Undo the match"), "the match can be undone")
        undo.click()
        after = support.sheet_state(self.driver)
        self.assertEqual([(r["cylinder"], r["inputs"], r["report"]) for r in after],
                         [(r["cylinder"], r["inputs"], r["report"]) for r in before], "the match undone")


class FixEverywhere(support.PageTest):
    def test_a_row_read_in_part_offers_its_fix(self):
        rows = [("101.545", "101,62"), ("101.550", "101,63"), ("101.545", "101.600")]
        self.open(v8_address(rows))
        support.sheet_state(self.driver)
        fix = support.sheet_rows(self.driver)[0].find_element(By.CSS_SELECTOR, ".fix")
        self.assertEqual(fix.text, "Use 101.62", "cylinder 1's bore 101,62: its fix")
        fix.click()
        row = support.sheet_state(self.driver)[0]
        native, printed = native_mm("101.545", "101.62")
        self.assertEqual((row["inputs"]["bore"], row["report"], row["verdict"]),
                         ("101.62", native["out"], support.expected_verdict(printed["clearance"], V8_BAND)),
                         "cylinder 1 fixed")
        undo = self.driver.find_element(By.ID, "sheet-undo")
        self.assertIn("101,62", undo.text, "the fix can be undone, back to what was typed")
        fix_all = self.driver.find_element(By.ID, "sheet-fix-all")
        undo.click()
        support.sheet_state(self.driver)
        fix_all.click()
        rows_after = support.sheet_state(self.driver)
        self.assertEqual([r["inputs"]["bore"] for r in rows_after], ["101.62", "101.63", "101.600"], "fix all")
        self.assertFalse(fix_all.is_displayed(), "nothing left to fix: no fix all")

    def test_a_match_names_each_bad_line_and_fixes_it(self):
        sheet = [("101.545", "101.600")]
        self.open(v8_address(sheet))
        bores = ["101.600", "101.610", "101.605", "101.615", "101.607", "101.603", "101.612", "101,62"]
        pistons = ["101.545", "101.550", "101.540", "101.560", "101.552", "101.548", "101.557", "101.565"]
        for box, values in (("match-bores", bores), ("match-pistons", pistons)):
            type_into(self.driver.find_element(By.ID, box), "\n".join(values))
        Select(self.driver.find_element(By.ID, "match-unit")).select_by_value("mm")
        self.driver.find_element(By.ID, "match-run").click()
        problems = self.driver.find_element(By.ID, "match-problems")
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: problems.text)
        self.assertIn("Line 8 of the bores, “101,62”", problems.text, "the bad line named and shown")
        self.assertEqual(len(support.sheet_rows(self.driver)), 1, "nothing matched while a line is bad")
        problems.find_element(By.CSS_SELECTOR, ".fix").click()
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: len(support.sheet_rows(d)) == 8)
        rows = support.sheet_state(self.driver)
        self.assertEqual(rows[7]["inputs"]["bore"], "101.62", "the fixed line matched")
        self.assertEqual(self.driver.find_element(By.ID, "match-bores").get_property("value").split("\n")[7],
                         "101.62", "the fix written into the list")


class UnitsKept(support.PageTest):
    def test_a_match_shows_the_clearance_in_its_system(self):
        for band_unit, unit, wanted in (("thou", "mm", "mm"), ("um", "mm", "um"), ("thou", "in", "thou")):
            with self.subTest(band_unit=band_unit, unit=unit):
                self.open()
                Select(self.driver.find_element(By.ID, "band-unit")).select_by_value(band_unit)
                values = (["101.600"], ["101.545"]) if unit == "mm" else (["4.0015"], ["3.9990"])
                for box, v in zip(("match-bores", "match-pistons"), values):
                    type_into(self.driver.find_element(By.ID, box), "\n".join(v))
                Select(self.driver.find_element(By.ID, "match-unit")).select_by_value(unit)
                self.driver.find_element(By.ID, "match-run").click()
                support.sheet_state(self.driver)
                self.assertEqual(support.selected_unit(self.driver, "sheet-clearance-unit"), wanted,
                                 f"a match in {unit}, the band in {band_unit}: the clearance column")

    def test_a_link_reopens_the_computed_value_in_its_unit(self):
        cases = [({"piston": ("3", "in"), "clearance": ("0.003", "in"), "bore": ("", "mm")}, "76.2762 mm"),
                 ({"piston": ("3.002", "in"), "bore": ("3", "in"), "clearance": ("", "thou")}, "-2.0 thou")]
        for values, first in cases:
            with self.subTest(values=values):
                self.open()
                shown = support.compute_form(self.driver, values)
                self.assertIn(first, shown["answer"], f"{values}: the computed value in its unit")
                address = self.driver.current_url
                self.open(urllib.parse.urlsplit(address).query)
                shown = support.page_result(self.driver)
                self.assertIn(first, shown["answer"], f"{address}: reopened in its unit")


class OneBand(support.PageTest):
    def test_the_form_band_is_the_sheets_and_the_matchs(self):
        self.open()
        Select(self.driver.find_element(By.ID, "band-unit")).select_by_value(V8_BAND[2])
        support.set_band(self.driver, V8_BAND[:2] + (None,))
        sheet_band = [self.driver.find_element(By.ID, f"sheet-band-{b}").get_property("value") for b in ("min", "max")]
        self.assertEqual(sheet_band + [support.selected_unit(self.driver, "sheet-band-unit")], list(V8_BAND),
                         "the form's band shows on the sheet")
        for box, values in (("match-bores", ["101.600", "101.610"]), ("match-pistons", ["101.545", "101.550"])):
            type_into(self.driver.find_element(By.ID, box), "\n".join(values))
        Select(self.driver.find_element(By.ID, "match-unit")).select_by_value("mm")
        self.driver.find_element(By.ID, "match-run").click()
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: len(support.sheet_rows(d)) == 2)
        rows = support.sheet_state(self.driver)
        for row in rows:
            printed = support.report_values(row["report"])
            self.assertEqual(row["verdict"], support.expected_verdict(printed["clearance"], V8_BAND),
                             f"matched with the form's band: {row['inputs']}")


class MatchWords(support.PageTest):
    def test_counts_and_the_note_of_success(self):
        self.open()
        type_into(self.driver.find_element(By.ID, "match-bores"), "4.001")
        type_into(self.driver.find_element(By.ID, "match-pistons"), "3.998\n3.999")
        self.driver.find_element(By.ID, "match-run").click()
        note = self.driver.find_element(By.ID, "match-note")
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: note.text)
        self.assertIn("1 bore and 2 pistons", note.text, "one bore, two pistons")
        warning = note.value_of_css_property("color")
        type_into(self.driver.find_element(By.ID, "match-pistons"), "3.998")
        self.driver.find_element(By.ID, "match-run").click()
        WebDriverWait(self.driver, support.WAIT_SECONDS).until(lambda d: "largest" in note.text)
        self.assertNotEqual(note.value_of_css_property("color"), warning, "success is not in the warning colour")
        items = self.driver.find_element(By.ID, "match-pairs").text
        self.assertNotIn("..", items, f"the pairs' words: {items}")

    def test_optional_is_not_printed(self):
        self.open(v8_address())
        support.sheet_state(self.driver)
        self.assertNotIn("(optional", support.printed_text(self.driver), "the printed sheet")


class SmallPhone(support.PageTest):
    def test_every_sheet_field_shows_eight_characters(self):
        support.resize(self.driver, support.SMALL_PHONE)
        self.open(v8_address())
        support.sheet_state(self.driver)
        cut = self.driver.execute_script("""
            const fields = [...document.querySelectorAll('#sheet tbody input:not(.cylinder)')];
            fields.forEach((input) => { input.value = '101.5450'; });
            return fields.filter((input) => input.scrollWidth > input.clientWidth).length;""")
        self.assertEqual(cut, 0, "at 360 px: fields that cut 101.5450 short")

    def test_the_answer_its_fix_and_verdict_in_view(self):
        support.resize(self.driver, support.SMALL_PHONE)
        self.open()
        support.compute_form(self.driver, {"bore": ("101,62", "mm"), "piston": ("101.545", "mm")}, band=V8_BAND)
        box = self.driver.execute_script("""
            const boxes = ['answer', 'fixes', 'verdict'].map((id) => document.getElementById(id).getBoundingClientRect());
            return [Math.min(...boxes.map((b) => b.top)), Math.max(...boxes.map((b) => b.bottom)), window.innerHeight];""")
        self.assertTrue(box[0] >= -1 and box[1] <= box[2] + 1, f"at 360 x 640: the answer to its verdict {box}")


if __name__ == "__main__":
    support.main()
