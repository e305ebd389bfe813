"""The sheet's CSV (web/csv.js, written by node from sheet_fixture.json)
read back by Python's csv module and opened by LibreOffice headless, once
as en-US in the point style and once as de-DE in the comma style: the text
is UTF-8 after one byte-order mark; printed values and the band's bounds
and the set-up's bounds must arrive as numbers of the text written, every
text cell (the cylinders' labels, piston IDs and notes among them, "05",
"1e5", "3/4", "TRUE", "1-2" and "0.50" too) as the text written, trailing
zeros, commas, line breaks and letters beyond ASCII included. Every text
cell is written in quotes, so the spreadsheet is told to take quoted
fields as text, as its import offers; with special numbers looked for and
not.

    /usr/bin/python3 tests/web/test_csv.py

Needs node and LibreOffice (soffice, Debian package libreoffice-calc-nogui);
without soffice the spreadsheet checks are skipped, unless CI=true, where
they fail.
"""

import csv
import decimal
import io
import itertools
import os
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "sheet_fixture.json")
WRITER = os.path.join(HERE, "write_csv.js")


def number(text):
    """A cell the spreadsheet should read as the number TEXT prints."""
    return ("number", text)


# What each line of the fixture's CSV holds, cell by cell, in the point
# style; number() marks the cells written as numbers. A text cell is the
# text written, with the guard apostrophe where a formula was feared.
EXPECTED_LINES = [
    ["Engine", 'Twin, rebuilt "B" side'],
    ["Date", "2024-05-01"],
    ["Measured by", "J. Müller"],
    ["Note", "Bores honed\r\nafter boring"],
    ["Band minimum", number("-0.010"), "mm"],
    ["Band maximum", number("0.010"), "mm"],
    ["Cylinder", "Piston as typed", "Bore as typed", "Clearance as typed", "Computed",
     "Piston (in)", "Bore (in)", "Clearance (in)", "Piston (mm)", "Bore (mm)", "Clearance (mm)",
     "Verdict", "Warning", "Status", "Message"],
    ["A1", "3 in", "", "3.0 thou", "bore",
     number("3.0000"), number("3.0030"), number("0.0030"),
     number("76.2000"), number("76.2762"), number("0.0762"),
     "Within the band", "'=HYPERLINK(\"x\")", number("0"), ""],
    ["5", "", "76,2 mm", "0.0500 mm", "piston",
     number("2.9902"), number("2.9921"), number("0.0020"),
     number("75.9500"), number("76.0000"), number("0.0500"),
     "Tight: 0.5 thou under the band",
     "Bore: computed from 76, the program stops at the comma in 76,2", number("0"), ""],
    ["'=1", "3.01 in", "3 in", "", "clearance",
     number("3.0100"), number("3.0000"), number("-0.0100"),
     number("76.4540"), number("76.2000"), number("-0.2540"),
     "Won't go in: the piston is 0.0100 in. larger", "", number("0"), ""],
    ["L3", '3" in', "'-0.01 mm", "'+1 um", "", "", "", "", "", "", "", "",
     'Piston: computed from 3, the program stops at the " in 3"', number("1"),
     "Error: Enter any 2 of the 3 dimensions!"],
    ["Ø 6", "1e308 in", "", "1e308 in", "", "", "", "", "", "", "", "", "", number("132"),
     "run-time error M6104: MATH - floating-point error: overflow"],
    ["B2", "1e400 in", "", "0.003 in", "bore",
     "1.#INF", "1.#INF", number("0.0030"), "1.#INF", "1.#INF", number("0.0762"),
     "", "", number("0"), ""],
    ["-7", "", "", "", "", "", "", "", "", "", "", "", "", "", ""],
    ["R, rear", "'@SUM(A1) in", "'\t3 in", "", "", "", "", "", "", "", "", "", "", number("-1"),
     "pistfit: illegal option -- ; Usage: pistfit -{i|m}p -{i|m}c -{i|m}b"],
]

# The fixture gives no reading depths or temperatures, and no row but the
# last has readings, grades or the machinist's sizes: their cells are empty.
MORE_HEADER = [["Depth of the top reading", ""], ["Depth of the middle reading", ""],
               ["Depth of the bottom reading", ""], ["Block temperature", ""], ["Piston temperature", ""],
               ["Piston gauge point", "3/4"], ["Instruments", "TRUE"]]
# The fixture's set-up has no rules of taper and out-of-round: their cells
# are empty.
SETUP = [["Fit rule", "Thrust, top"],
         ["Taper rule", ""],
         ["Out-of-round rule", ""],
         ["Taper limit", number("0.50"), "thou"],
         ["Out-of-round limit", "0,3", "thou"],
         ["Grades", "1 3.9990 3.9995\r\n2 3.9995 4.0000", "in"],
         ["Target clearance", number("0.06"), "mm"],
         ["Honing allowance", number("0.010"), "mm"],
         ["Temperature unit", "°C"],
         ["Units as typed", "in", "mm", "thou"]]
MORE_TITLES = ["Piston ID", "Note", "Top thrust as typed", "Top pin axis as typed", "Middle thrust as typed",
               "Middle pin axis as typed", "Bottom thrust as typed", "Bottom pin axis as typed", "Fitting reading",
               "Taper (in)", "Taper (mm)", "Taper verdict", "Out-of-round (in)", "Out-of-round (mm)",
               "Out-of-round verdict", "Grades", "Hone to (in)", "Hone to (mm)", "Bore to (in)", "Bore to (mm)",
               "Bore-to check"]
TEMPERATURE_LINE = ["Temperature warning", "The block: Measured at 30 °C, warmer than 18–22 °C; measure again."]
EXPECTED_LINES = (EXPECTED_LINES[:4] + MORE_HEADER + EXPECTED_LINES[4:6] + SETUP + [TEMPERATURE_LINE]
                  + [EXPECTED_LINES[6] + MORE_TITLES] + [line + [""] * len(MORE_TITLES) for line in EXPECTED_LINES[7:]])
# The last row: a bore measured by its readings, with its piston's ID, a
# note, the grades that fit and the machinist's sizes.
EXPECTED_LINES.append(
    ["C9", "101.545 mm", "", "", "clearance",
     number("3.9978"), number("4.0005"), number("0.0026"), number("101.5450"), number("101.6120"), number("0.0670"),
     "Within the band", "", number("0"), "",
     "P9", "ring land 2, 0.35 mm", "101.612 mm", "101.603 mm", "101.608 mm", "101.600 mm", "101.601 mm", "101.598 mm",
     "Top thrust", number("0.0004"), number("0.0110"), "over", number("0.0004"), number("0.0090"), "within",
     "Grades 1 and 2 fit wholly, grade 3 in part.",
     number("3.9999"), number("101.6050"), number("3.9991"), number("101.5850"),
     "This piston is too small for this bore: honing cannot reach 101.6050 mm (4.0002 in.) from 101.6120 mm "
     "(4.0005 in.), the largest reading. Fit a larger grade or an oversize piston."])

# Rows of labels, piston IDs and notes that a spreadsheet would take for a
# number, a date, a truth value or a range if they were not text cells.
LOOK_ALIKES = [("05", "1e5", "3/4"), ("1e5", "TRUE", "1-2"), ("3/4", "1-2", "0.50"),
               ("TRUE", "0.50", "05"), ("1-2", "05", "TRUE")]
EXPECTED_LINES += [[label] + [""] * 14 + [piston_id, note] + [""] * (len(MORE_TITLES) - 2)
                   for label, piston_id, note in LOOK_ALIKES]

STYLES = {
    # style: (delimiter, decimal mark, LibreOffice's language for the import)
    "point": (",", ".", "1033"),
    "comma": (";", ",", "1031"),
}


def written_cell(cell, decimal_mark):
    """The text of an expected cell as the CSV holds it."""
    if isinstance(cell, tuple):
        return cell[1].replace(".", decimal_mark)
    return cell


BYTE_ORDER_MARK = b"\xef\xbb\xbf"


def write_csv(style, folder):
    node = shutil.which("node")
    if node is None:
        raise AssertionError("node is needed to write the CSV (Debian package nodejs)")
    path = os.path.join(folder, f"sheet-{style}.csv")
    with open(path, "wb") as out:
        subprocess.run([node, "--no-warnings", WRITER, FIXTURE, style], stdout=out, check=True)
    return path


class ReadBackByPython(unittest.TestCase):
    def test_each_style_is_utf_8_after_one_byte_order_mark(self):
        with tempfile.TemporaryDirectory() as folder:
            for style in STYLES:
                with open(write_csv(style, folder), "rb") as f:
                    data = f.read()
                with self.subTest(style=style):
                    self.assertEqual(data[:3], BYTE_ORDER_MARK, f"{style}: the byte-order mark first")
                    self.assertEqual(data.count(BYTE_ORDER_MARK), 1, f"{style}: one byte-order mark")
                    text = data[3:].decode("utf-8")
                    self.assertTrue(text.startswith('"Engine"'), f"{style}: the engine's line next: {text[:20]!r}")
                    self.assertIn("J. M\u00fcller".encode(), data, f"{style}: the name in UTF-8")

    def test_each_style_reads_back_cell_for_cell(self):
        with tempfile.TemporaryDirectory() as folder:
            for style, (delimiter, decimal_mark, _) in STYLES.items():
                with open(write_csv(style, folder), "rb") as f:
                    data = f.read()
                with self.subTest(style=style):
                    # Python's decoder takes the byte-order mark away, as
                    # spreadsheets do; the test above sees that it is there.
                    text = data.decode("utf-8-sig")
                    lines = list(csv.reader(io.StringIO(text, newline=""), delimiter=delimiter, strict=True))
                    expected = [[written_cell(c, decimal_mark) for c in line] for line in EXPECTED_LINES]
                    self.assertEqual(len(lines), len(expected), f"{style}: lines")
                    for number_, (got, want) in enumerate(zip(lines, expected), 1):
                        self.assertEqual(got, want, f"{style}: line {number_}")

    def test_every_record_ends_with_cr_lf(self):
        with tempfile.TemporaryDirectory() as folder:
            for style in STYLES:
                with open(write_csv(style, folder), "rb") as f:
                    data = f.read()
                with self.subTest(style=style):
                    # Outside quotes, every CR is followed by LF and every LF
                    # follows a CR: a quote-aware walk over the bytes.
                    quoted = False
                    records = 0
                    for at, byte in enumerate(data):
                        if byte == ord('"'):
                            quoted = not quoted
                        elif not quoted and byte == ord("\r"):
                            self.assertEqual(data[at + 1:at + 2], b"\n", f"{style}: CR at byte {at}")
                            records += 1
                        elif not quoted and byte == ord("\n"):
                            self.assertEqual(data[at - 1:at], b"\r", f"{style}: LF at byte {at}")
                    self.assertFalse(quoted, f"{style}: a quote left open")
                    self.assertTrue(data.endswith(b"\r\n"), f"{style}: last line end")
                    self.assertEqual(records, len(EXPECTED_LINES), f"{style}: records")


OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"
TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"


def paragraph_text(element):
    """The text of a text:p as shown, with its space, tab and break marks."""
    parts = [element.text or ""]
    for child in element:
        if child.tag == f"{{{TEXT}}}s":
            parts.append(" " * int(child.get(f"{{{TEXT}}}c", "1")))
        elif child.tag == f"{{{TEXT}}}tab":
            parts.append("\t")
        elif child.tag == f"{{{TEXT}}}line-break":
            parts.append("\n")
        else:
            parts.append(paragraph_text(child))
        parts.append(child.tail or "")
    return "".join(parts)


def sheet_cells(fods_path):
    """The first table of a flat ODS file as rows of (type, value, text)."""
    table = ElementTree.parse(fods_path).getroot().find(f".//{{{TABLE}}}table")
    rows = []
    for row in table.iter(f"{{{TABLE}}}table-row"):
        cells = []
        for cell in row:
            if cell.tag not in (f"{{{TABLE}}}table-cell", f"{{{TABLE}}}covered-table-cell"):
                continue
            kind = cell.get(f"{{{OFFICE}}}value-type")
            value = cell.get(f"{{{OFFICE}}}value")
            text = "\n".join(paragraph_text(p) for p in cell.findall(f"{{{TEXT}}}p"))
            repeat = int(cell.get(f"{{{TABLE}}}number-columns-repeated", "1"))
            cells.extend([(kind, value, text)] * min(repeat, 64))
        repeat = int(row.get(f"{{{TABLE}}}number-rows-repeated", "1"))
        rows.extend([cells] * min(repeat, 64))
    return rows


class OpenedBySpreadsheet(unittest.TestCase):
    def setUp(self):
        self.soffice = shutil.which("soffice")
        if self.soffice is None:
            message = "soffice is missing (Debian package libreoffice-calc-nogui)"
            if os.environ.get("CI") == "true":
                self.fail(message)
            self.skipTest(message)

    def convert(self, csv_path, language, delimiter, special, folder):
        # Separator, quote, UTF-8, from line 1, standard columns, language,
        # quoted fields as text (the import's choice that keeps a text cell
        # such as "05" or "TRUE" as written), and whether special numbers
        # (dates, times) are looked for.
        options = f"CSV:{ord(delimiter)},34,76,1,,{language},true,{special}"
        profile = "file://" + os.path.join(folder, "profile")
        out = os.path.join(folder, "out")
        subprocess.run([self.soffice, f"-env:UserInstallation={profile}", "--headless",
                        f"--infilter={options}", "--convert-to", "fods", "--outdir", out, csv_path],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=50)
        return os.path.join(out, os.path.splitext(os.path.basename(csv_path))[0] + ".fods")

    def test_numbers_arrive_as_numbers_and_texts_as_written(self):
        with tempfile.TemporaryDirectory() as folder:
            for (style, (delimiter, _, language)), special in itertools.product(STYLES.items(), ("false", "true")):
                fods = self.convert(write_csv(style, folder), language, delimiter, special, folder)
                rows = sheet_cells(fods)
                for line_number, line in enumerate(EXPECTED_LINES):
                    for column, want in enumerate(line):
                        where = (f"{style} as {language}, special numbers {special}: "
                                 f"line {line_number + 1}, column {column + 1}")
                        cells = rows[line_number] if line_number < len(rows) else []
                        kind, value, text = cells[column] if column < len(cells) else (None, None, "")
                        if isinstance(want, tuple):
                            self.assertEqual(kind, "float", f"{where}: {want[1]} as a number, got {text!r}")
                            self.assertEqual(decimal.Decimal(value), decimal.Decimal(want[1]),
                                             f"{where}: the value of {want[1]}")
                        elif want == "":
                            self.assertIsNone(kind, f"{where}: empty, got {text!r}")
                        else:
                            self.assertEqual(kind, "string", f"{where}: {want!r} as text, got {kind}")
                            # The spreadsheet keeps a line break inside a cell
                            # as one LF.
                            self.assertEqual(text, want.replace("\r\n", "\n"), f"{where}: the text")


if __name__ == "__main__":
    unittest.main()
