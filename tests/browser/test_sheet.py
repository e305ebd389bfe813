#!/usr/bin/python3
"""The sheet as a build sheet: each row's run exact behind its details, the
computed value in its column, the verdict and warning per row, rows removed,
the sheet cleared and brought back, the limit of 16 said, the sheet and its
engine header in the address, and both CSV downloads read back."""

import csv
import io
import re
import urllib.parse

from selenium.common.exceptions import TimeoutException

import support
from support import By, Keys, Select, WebDriverWait

FOUR = [
    ({"piston": "3", "clearance": "0.003"}, "BoreFromPistonAndClearance"),
    ({"bore": "4", "piston": "3.996"}, "ClearanceFromBoreAndPiston"),
    ({"bore": "3", "piston": "3.01"}, "NegativeClearance"),
    ({"piston": "3"}, "OneValue"),
]


def words_beside_the_sheet(driver):
    """The visible lines of the sheet's section outside its table, as a set."""
    return set(line.strip() for line in driver.execute_script("""
        const section = document.getElementById('sheet-section');
        let text = section.innerText;
        for (const id of ['sheet', 'engines-panel', 'summary'])
            text = text.replace(document.getElementById(id).innerText, '');
        return text;""").split("\n")
        if line.strip())


def focused(driver):
    """The focused element: its id, else its accessible name."""
    return driver.execute_script(
        "const e = document.activeElement; return e.id || e.getAttribute('aria-label');")


def one_line(message):
    return " ".join(re.split(r"\r\n|\r|\n", message)).strip()


class SheetRows(support.PageTest):
    def check_rows(self, what, rows, fixture):
        self.assertEqual(len(rows), len(fixture), f"{what}: rows")
        for number, (row, values) in enumerate(zip(rows, fixture), 1):
            native = support.run_native(support.row_args(values))
            self.assertEqual((row["report"], row["message"], row["status"]),
                             (native["out"], native["err"], str(native["status"])),
                             f"{what}, row {number} {values}: .report, .message, .status")

    def test_typed_rows_enter_and_address(self):
        self.open()
        rows = support.fill_sheet(self.driver, [values for values, _ in FOUR])
        rows[1].find_element(By.NAME, "bore").send_keys(Keys.ENTER)
        self.check_rows("typed, Enter", support.sheet_state(self.driver), [v for v, _ in FOUR])
        address = self.driver.current_url
        self.open()
        self.driver.get(address)
        support.wait_ready(self.driver)
        self.check_rows(f"from its address {address}", support.compute_sheet(self.driver), [v for v, _ in FOUR])

    def test_computed_value_verdict_and_warning(self):
        rows = support.open_sheet_of_eight(self)
        self.check_rows("sheet of eight", rows, support.SHEET_OF_EIGHT)
        cells = self.driver.execute_script("""
            return [...document.querySelectorAll('#sheet tbody tr')].map((row) =>
                Object.fromEntries(['piston', 'bore', 'clearance'].map((name) => {
                    const cell = row.querySelector('input[name="' + name + '"]').closest('td, th');
                    const marks = [...cell.querySelectorAll('*')].map((e) =>
                        [e.className, e.getAttribute('aria-label'), e.getAttribute('title')].join(' '));
                    return [name, cell.innerText + ' ' + marks.join(' ') + ' ' + cell.className];
                })));""")
        for number, (row, values, cell) in enumerate(zip(rows, support.SHEET_OF_EIGHT, cells), 1):
            what = f"row {number} {values}"
            native = support.run_native(support.row_args(values))
            printed = support.report_values(native["out"])
            want = None if printed is None else support.expected_verdict(printed["clearance"], support.SHEET_BAND)
            self.assertEqual(row["verdict"], want, f"{what}: .verdict[data-verdict]")
            if want:
                self.assertTrue(row["verdictText"].strip(), f"{what}: the verdict in words")
            missing = [f for f in support.FIELDS if not values.get(f)]
            if printed is not None and len(missing) == 1:
                computed = missing[0]
                self.assertIn(printed[computed][0], cell[computed], f"{what}: the {computed} in its column")
                self.assertIn("computed", cell[computed].lower(), f"{what}: the {computed} marked as computed")
            partial = "," in "".join(values.values())
            text = row["text"]
            self.assertEqual("3,003" in text, partial, f"{what}: the row's text quotes the text read in part")
            warning = row["warning"] or ""
            self.assertEqual((bool(warning), "3,003" in warning), (partial, partial),
                             f"{what}: the row's warning {warning!r} (there, and quoting the text read in part)")
            if partial:
                # As on the form, the warning comes before the verdict and the answer
                # (the command that ran, in the details, quotes the text too).
                above = self.driver.execute_script("""
                    const verdict = document.querySelectorAll('#sheet tbody tr')[arguments[0]].querySelector('.verdict');
                    const quoting = [...verdict.parentElement.querySelectorAll('*')].filter((e) =>
                        e.children.length === 0 && e.textContent.includes('3,003') && !e.closest('details'));
                    return quoting.length > 0 && quoting.every((e) =>
                        e.getBoundingClientRect().bottom <= verdict.getBoundingClientRect().top);""", number - 1)
                self.assertTrue(above, f"{what}: the warning stands above the verdict")
        self.assertNoScriptFaults("sheet of eight")

    def test_remove_clear_and_undo(self):
        self.open(support.sheet_address([v for v, _ in FOUR]))
        support.compute_sheet(self.driver)
        support.sheet_rows(self.driver)[1].find_element(By.CSS_SELECTOR, ".remove-cylinder").click()
        left = [FOUR[0][0], FOUR[2][0], FOUR[3][0]]
        rows = support.sheet_state(self.driver)
        self.assertEqual(focused(self.driver), "Remove cylinder 3", "row 2 removed: the focus on the row now in its place")
        self.assertEqual([r["inputs"] for r in rows],
                         [{f: v.get(f, "") for f in support.FIELDS} for v in left], "row 2 removed: the inputs")
        self.assertEqual([r["cylinder"] for r in rows], ["1", "3", "4"], "row 2 removed: the others keep their labels")
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.driver.current_url).query, keep_blank_values=True)
        self.assertEqual((query.get("piston"), query.get("cylinder")), (["3", "3.01", "3"], ["1", "3", "4"]),
                         f"row 2 removed: the address {self.driver.current_url}")
        address = self.driver.current_url
        undo = self.driver.find_element(By.ID, "sheet-undo")
        self.assertEqual((undo.is_displayed(), undo.text), (True, "Undo the removal of cylinder 2"), "row 2 removed")
        undo.click()
        rows = support.sheet_state(self.driver)
        self.assertFalse(undo.is_displayed(), "the removal undone: its undo is taken, and gone")
        self.assertEqual(focused(self.driver), "sheet-compute", "the removal undone: the focus on Compute")
        self.assertEqual([(r["cylinder"], r["inputs"]) for r in rows],
                         [(str(n), {f: v.get(f, "") for f in support.FIELDS}) for n, (v, _) in enumerate(FOUR, 1)],
                         "the removal undone: row 2 back in its place")
        self.check_rows("the removal undone", rows, [v for v, _ in FOUR])
        support.sheet_rows(self.driver)[1].find_element(By.CSS_SELECTOR, ".remove-cylinder").click()
        support.sheet_state(self.driver)

        self.driver.find_element(By.ID, "sheet-clear").click()
        values = [r["inputs"] for r in support.sheet_state(self.driver)]
        self.assertTrue(all(v == {f: "" for f in support.FIELDS} for v in values), f"cleared: {values}")
        self.assertEqual((undo.is_displayed(), undo.text), (True, "Undo the clear"), "cleared: the undo says what it undoes")
        undo.click()
        rows = support.sheet_state(self.driver)
        self.assertEqual([r["inputs"] for r in rows],
                         [{f: v.get(f, "") for f in support.FIELDS} for v in left], "undone: the inputs back")
        self.assertEqual(self.driver.current_url, address, "undone: the address back")

    def test_removing_the_only_row_leaves_an_empty_one(self):
        self.open(support.sheet_address([FOUR[0][0]]))
        support.compute_sheet(self.driver)
        support.sheet_rows(self.driver)[0].find_element(By.CSS_SELECTOR, ".remove-cylinder").click()
        rows = support.sheet_state(self.driver)
        self.assertEqual([(r["cylinder"], r["inputs"]) for r in rows], [("1", {f: "" for f in support.FIELDS})],
                         "the only row removed: an empty row 1 in its place")
        undo = self.driver.find_element(By.ID, "sheet-undo")
        self.assertEqual((undo.is_displayed(), undo.text), (True, "Undo the removal of cylinder 1"), "and its undo")

    def add_rows_to(self, count):
        add = self.driver.find_element(By.ID, "add-cylinder")
        while len(support.sheet_rows(self.driver)) < count:
            add.click()
        return add

    def test_the_limit_said_at_sixteen(self):
        self.open()
        add = self.add_rows_to(15)
        self.assertTrue(add.is_enabled(), "at 15 rows: a cylinder can be added")
        before = words_beside_the_sheet(self.driver)
        add.click()
        self.assertEqual(len(support.sheet_rows(self.driver)), 16, "15 rows and Add a cylinder")
        self.assertFalse(add.is_enabled(), "at 16 rows: Add a cylinder is disabled")
        said = words_beside_the_sheet(self.driver) - before
        self.assertIn("16", " ".join(said), f"at 16 rows: the page says why adding stops: {said}")
        self.driver.execute_script("arguments[0].click()", add)
        self.assertEqual(len(support.sheet_rows(self.driver)), 16, "at 16 rows, a click on Add a cylinder")
        support.sheet_rows(self.driver)[0].find_element(By.CSS_SELECTOR, ".remove-cylinder").click()
        self.assertTrue(add.is_enabled(), "16 rows less one: a cylinder can be added again")
        left = words_beside_the_sheet(self.driver) & said
        self.assertEqual(left, set(), "16 rows less one: the words of the limit are gone")

    def test_links_of_sixteen_rows_and_more(self):
        self.open()
        self.add_rows_to(16)
        full = words_beside_the_sheet(self.driver)
        for count in (16, 17, 18):
            rows = [{"piston": "3", "clearance": f"0.00{n % 9 + 1}"} for n in range(count)]
            what = f"a link of {count} rows"
            with self.subTest(count=count):
                address = f"{self.origin}/index.html?{support.sheet_address(rows)}"
                self.open(support.sheet_address(rows))
                shown = support.sheet_state(self.driver)
                self.assertEqual([row["inputs"] for row in shown],
                                 [{f: v.get(f, "") for f in support.FIELDS} for v in rows[:16]],
                                 f"{what}: the first 16 rows taken")
                said = words_beside_the_sheet(self.driver) - full
                if count <= 16:
                    self.assertEqual(said, set(), f"{what}: taken whole, without a word")
                else:
                    self.assertIn("16", " ".join(said), f"{what}: a word says why rows were refused: {said}")
                self.assertEqual(self.driver.current_url, address, f"{what}: the address is not rewritten")

    def test_engine_header_in_the_address(self):
        self.open(support.sheet_address([FOUR[0][0]]))
        engine = self.driver.find_element(By.ID, "engine")
        engine.send_keys('Red "350", bored')
        support.compute_sheet(self.driver)
        address = self.driver.current_url
        self.driver.execute_script("localStorage.clear()")
        self.driver.get(address)
        support.wait_ready(self.driver)
        self.assertEqual(self.driver.find_element(By.ID, "engine").get_property("value"), 'Red "350", bored',
                         f"the engine from the address {address}")

    def test_band_alone_in_the_address(self):
        self.open()
        Select(self.driver.find_element(By.ID, "sheet-band-unit")).select_by_value("um")
        support.set_band(self.driver, ("50", "75", None), prefix="sheet-band")
        # The band's text is written when the user leaves the field.
        self.driver.find_element(By.ID, "sheet-band-max").send_keys(Keys.TAB)
        address = self.driver.current_url
        band = {key: value for key, value in urllib.parse.parse_qsl(urllib.parse.urlsplit(address).query)
                if "band-" in key}
        self.assertEqual(band, {"band-min": "50", "band-max": "75", "band-unit": "um"},
                         f"a sheet of its band alone: the address {address}")
        self.driver.execute_script("localStorage.clear()")
        self.driver.get(address)
        support.wait_ready(self.driver)
        for prefix in ("band", "sheet-band"):
            got = [self.driver.find_element(By.ID, f"{prefix}-{bound}").get_property("value") for bound in ("min", "max")]
            self.assertEqual(got + [support.selected_unit(self.driver, f"{prefix}-unit")], ["50", "75", "um"],
                             f"#{prefix}-*: the band after reopening {address}")


# Sheets opened from links in inches, and the summary each shows, exactly.
# The "3,5" comes in a link: typed, the row would make its comma a point.
SUMMARIES = [
    # A row whose piston is read in part still has its bore in the spread.
    ("units=in,in,in&cylinder=1&piston=3&bore=&clearance=0.003&cylinder=2&piston=3,5&bore=&clearance=0.004",
     ["2 cylinders: 2 without a verdict.",
      "The bores range from 3.0030 in. (76.2762 mm) to 3.0040 in. (76.3016 mm), a spread of 0.0010 in. (0.0254 mm).",
      "The clearances range from 0.0030 in. (0.0762 mm) to 0.0040 in. (0.1016 mm), a spread of 0.0010 in. (0.0254 mm)."]),
]


class SheetSummary(support.PageTest):
    def test_the_summary_of_each_sheet(self):
        for query, words in SUMMARIES:
            self.open(query)
            support.sheet_state(self.driver)
            shown = lambda: self.driver.execute_script(
                "return [...document.querySelectorAll('#summary p')].map((p) => p.textContent);")
            try:
                WebDriverWait(self.driver, support.WAIT_SECONDS, support.POLL_SECONDS).until(lambda d: shown() == words)
            except TimeoutException:
                pass
            self.assertEqual(shown(), words, f"the summary of ?{query}")


class SheetCsv(support.PageTest):
    def check_csv(self, button, delimiter, decimal):
        raw, _ = support.download(self, button)
        what = f"#{button}"
        self.assertEqual(raw.count(b"\r\n"), raw.count(b"\n"), f"{what}: every line ends in CR LF")
        self.assertEqual(raw.count(b"\r\n"), raw.count(b"\r"), f"{what}: no CR but in CR LF")
        table = list(csv.reader(io.StringIO(raw.decode("utf-8-sig"), newline=""), delimiter=delimiter))
        starts = [i for i, line in enumerate(table) if line and line[0] == "Cylinder"]
        self.assertEqual(len(starts), 1, f"{what}: one column header line: {table}")
        header = table[starts[0]]
        labels = {line[0]: line[1:] for line in table[:starts[0]] if line}
        self.assertIn("=1+2", "".join(labels.get("Engine", [])), f"{what}: the engine {labels}")
        self.assertFalse("".join(labels.get("Engine", [])).startswith("="), f"{what}: the engine made safe")
        lines = table[starts[0] + 1:]
        self.assertEqual(len(lines), len(self.FIXTURE), f"{what}: one line per cylinder")
        column = {name: header.index(name) for name in ("Verdict", "Warning", "Status", "Message")}
        verdicts = {}
        for number, (line, values) in enumerate(zip(lines, self.FIXTURE), 1):
            row_what = f"{what} line {number} {values}"
            native = support.run_native(support.row_args(values))
            self.assertEqual(line[0], str(number), f"{row_what}: the cylinder's label")
            self.assertEqual(line[column["Status"]], str(native["status"]), f"{row_what}: status")
            self.assertEqual(line[column["Message"]], one_line(native["err"]), f"{row_what}: message on one line")
            printed = support.report_values(native["out"])
            if printed:
                six = [printed[f][0] for f in support.FIELDS] + [printed[f][1] for f in support.FIELDS]
                six = [t.replace(".", decimal) for t in six]
                self.assertTrue(any(line[k:k + 6] == six for k in range(len(line))),
                                f"{row_what}: the six values as printed, inches first: {line}")
            for f in support.FIELDS:
                if values.get(f):
                    self.assertTrue(any(values[f] in cell and "in" in cell for cell in line),
                                    f"{row_what}: the typed {f} with its unit: {line}")
            partial = "," in "".join(values.values())
            self.assertEqual(bool(line[column["Warning"]].strip()), partial, f"{row_what}: the warning")
            want = None if printed is None else support.expected_verdict(printed["clearance"], support.SHEET_BAND)
            # The verdict's word comes first; what follows names the row's numbers.
            verdicts.setdefault(want, set()).add(line[column["Verdict"]].split(":")[0])
        self.assertEqual(verdicts.get(None), {""}, f"{what}: no verdict word where there is none: {verdicts}")
        words = [v for k, v in verdicts.items() if k]
        self.assertTrue(all(len(v) == 1 and "" not in v for v in words), f"{what}: one word per verdict: {verdicts}")
        self.assertEqual(len(set().union(*words)), len(words), f"{what}: verdicts told apart: {verdicts}")

    FIXTURE = support.SHEET_OF_EIGHT + [{"bore": "1e400", "piston": "1e400"}]

    def test_both_downloads(self):
        self.open(support.sheet_address(self.FIXTURE))
        support.set_band(self.driver, support.SHEET_BAND, prefix="sheet-band")
        self.driver.find_element(By.ID, "engine").send_keys("=1+2")
        support.compute_sheet(self.driver)
        for button, delimiter, decimal in (("sheet-csv", ",", "."), ("sheet-csv-comma", ";", ",")):
            with self.subTest(button=button):
                self.check_csv(button, delimiter, decimal)


if __name__ == "__main__":
    support.main()
