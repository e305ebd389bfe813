#!/usr/bin/python3
"""The sheet's CSV opened again: a sheet with its header, band, set-up,
grades, readings, piston IDs and notes downloaded in both styles opens
with #sheet-open, in a browser that has never seen it, as an engine of its
own, and downloads again byte for byte; a file the page did not write, or
one damaged, is refused in words naming its line, and nothing changes;
the engine that was open stays kept beside the one opened."""

import os
import tempfile
import urllib.parse

import support
from support import By, WebDriverWait

GRADES = "1 79.965 79.975\n2 79.975 79.985\n3 79.985 79.995"

# A sheet with every part the CSV carries: labels, IDs and notes a
# spreadsheet would take for numbers, dates or formulas among them.
ROWS = [
    {"cylinder": "05", "piston": "79.970", "bore": "80.010", "piston-id": "1e5", "row-note": "3/4"},
    {"cylinder": "TRUE", "piston": "79.980", "piston-id": "1-2", "row-note": '=scuffed; see "B"',
     "readings": {"1t": "80.000", "1p": "80.005", "2t": "79.998", "2p": "80.004", "3t": "79.996", "3p": "80.001"}},
    {"cylinder": "1-2", "piston": "79.990", "clearance": "0.040", "piston-id": "0.50", "row-note": "TRUE"},
    {"cylinder": "'=1", "piston": "79,975", "bore": "80.020", "piston-id": "=P4", "row-note": ""},
]
HEADER = [("engine", 'Four 1.6; "B"'), ("date", "2026-12-25"), ("measured-by", "J. Müller"),
          ("note", "honed\nthen washed"), ("depth-1", "20"), ("temperature-block", "25"), ("gauge-point", "3/4"),
          ("instruments", "TRUE")]
SETUP = [("band-min", "0.025"), ("band-max", "0.045"), ("band-unit", "mm"), ("fit-rule", "thrust-2"),
         ("taper-max", "10"), ("out-of-round-max", "0.50"), ("limits-unit", "um"), ("grades", GRADES),
         ("grades-unit", "mm"), ("target-clearance", "0.035"), ("hone-allowance", "0.020"), ("temperature-unit", "C")]
STYLES = {"point": "sheet-csv", "comma": "sheet-csv-comma"}


def sheet_address():
    pairs = [("units", "mm,mm,mm")] + HEADER + SETUP
    for number, row in enumerate(ROWS, 1):
        pairs += [(key, row.get(key, "")) for key in ("cylinder", "piston", "bore", "clearance", "piston-id", "row-note")]
        pairs += [(f"r{number}-{key}", text) for key, text in row.get("readings", {}).items()]
    return urllib.parse.urlencode(pairs)


def stored(driver):
    """Everything the page keeps in the browser's storage, in order; the
    times the engines were saved at left out, since the page saves the
    same record again as its runs end."""
    return driver.execute_script("""
        return Object.entries(localStorage).sort().map(([key, value]) => {
            try {
                const kept = JSON.parse(value);
                for (const entry of Array.isArray(kept.engines) ? kept.engines : [])
                    delete entry.savedAt;
                return [key, JSON.stringify(kept)];
            } catch (e) {
                return [key, value];
            }
        });""")


def engines_count(driver):
    return driver.find_element(By.ID, "engines-count").text


class OpenCsv(support.PageTest):
    # Each opening in a browser of its own, which has kept nothing.
    fresh_browser = True

    def setUp(self):
        super().setUp()
        self.files = tempfile.mkdtemp(prefix="pistfit-csv-open-")
        self.addCleanup(lambda: [os.remove(os.path.join(self.files, f)) for f in os.listdir(self.files)]
                        and os.rmdir(self.files))

    def both_downloads(self):
        """Both styles' bytes of the sheet on the page, each with its name."""
        support.sheet_state(self.driver)
        return {style: support.download(self, button) for style, button in STYLES.items()}

    def open_file(self, name, data):
        """#sheet-open given a file NAME of DATA (bytes); the words it says."""
        path = os.path.join(self.files, name)
        with open(path, "wb") as f:
            f.write(data)
        self.driver.execute_script("document.getElementById('sheet-open-note').textContent = ''")
        self.driver.find_element(By.ID, "sheet-open").send_keys(path)
        WebDriverWait(self.driver, support.WAIT_SECONDS, support.POLL_SECONDS).until(
            lambda d: name in d.find_element(By.ID, "sheet-open-note").text, f"#sheet-open-note names {name}")
        return self.driver.find_element(By.ID, "sheet-open-note").text

    def test_each_style_opens_again_and_downloads_the_same_bytes(self):
        self.open(sheet_address())
        written = self.both_downloads()
        rows = support.sheet_state(self.driver)
        self.assertEqual([row["cylinder"] for row in rows], [row["cylinder"] for row in ROWS], "the labels typed")
        for style, (data, name) in written.items():
            with self.subTest(style=style):
                self.assertIn(b'"Grades","1 79.965' if style == "point" else b'"Grades";"1 79.965', data,
                              f"{style}: the grades in the file")
                self.fresh()
                self.open()
                self.assertEqual(engines_count(self.driver), "none yet", f"{style}: a browser that has kept nothing")
                note = self.open_file(name, data)
                self.assertEqual(note, f"Opened {name} as an engine of its own; the engine that was open is kept as it was.",
                                 f"{style}: what the page says")
                self.assertEqual(engines_count(self.driver), "1", f"{style}: the engine opened is kept")
                again = self.both_downloads()
                for other, (bytes_again, name_again) in again.items():
                    self.assertEqual((bytes_again.decode("utf-8"), name_again),
                                     (written[other][0].decode("utf-8"), written[other][1]),
                                     f"opened from the {style} style, downloaded in the {other} style")
                self.assertNoScriptFaults(f"{style}: opened")

    def test_a_file_refused_says_why_and_changes_nothing(self):
        self.open(sheet_address())
        before = self.both_downloads()
        kept = stored(self.driver)
        point = before["point"][0]
        damaged = point.replace(b'"Fit rule"', b'"Fit"')
        line = point[:point.index(b'"Fit rule"')].count(b"\n") + 1
        cases = [
            ("notes.csv", b"name,size\r\nA,1\r\n",
             "notes.csv: The file cannot be opened as a sheet: line 1 should start with \u201c\"Engine\"\u201d and a comma "
             "or a semicolon, as the page's CSV does: this is not a sheet the page wrote. Nothing was changed."),
            ("damaged.csv", damaged,
             f"damaged.csv: The file cannot be opened as a sheet: line {line} should start with \u201cFit rule\u201d but "
             "starts with \u201cFit\u201d. Nothing was changed."),
            ("cut.csv", point[:-5],
             "cut.csv: The file cannot be opened as a sheet: line " + str(point.count(b"\n")) +
             " does not end with a line end, as every line of the page's CSV does: the file is cut short. "
             "Nothing was changed."),
        ]
        for name, data, words in cases:
            with self.subTest(file=name):
                self.assertEqual(self.open_file(name, data), words, f"{name}: what the page says")
                self.assertEqual(stored(self.driver), kept, f"{name}: what the browser keeps")
                self.assertEqual(engines_count(self.driver), "1", f"{name}: the engines kept")
                self.assertEqual(self.both_downloads(), before, f"{name}: the sheet")
        # The file whole opens beside the engine that was open, which is kept.
        self.open_file("whole.csv", point)
        self.assertEqual(engines_count(self.driver), "2", "the file opened as an engine of its own")
        self.assertEqual(self.both_downloads(), before, "the engine opened")
        self.assertNoScriptFaults("refused")


if __name__ == "__main__":
    support.main()
