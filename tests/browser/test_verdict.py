#!/usr/bin/python3
"""The verdict against a clearance band in each of the four units, at the
band's edges exactly; bands reaching below zero, for coated pistons, on the
form and the sheet; a piston larger than the bore with or without a band;
clearances that print as 0.0000 or -0.0000; and what would fit, which must be
the native program's own values for the runs it stands for, at bounds below
zero and at zero too."""

import re
from decimal import Decimal

import support

# A clearance of 0.0030 in. (0.0762 mm): -p 3 -b 3.003. Each band: (min,
# max, unit); the verdict is the tests' own exact reading of the printed
# text, so the table says only which edge each band tries.
THREE_THOU_BANDS = [
    ("0.0025", "0.0035", "in"), ("0.003", "0.004", "in"), ("0.002", "0.003", "in"),
    ("0.0031", "0.004", "in"), ("0.001", "0.0029", "in"),
    ("3", "4", "thou"), ("2", "3.0", "thou"), ("3.1", "4", "thou"), ("2", "2.9", "thou"),
    ("0.0762", "0.1", "mm"), ("0.05", "0.0762", "mm"), ("0.0763", "0.1", "mm"), ("0.05", "0.0761", "mm"),
    ("76.2", "100", "um"), ("50", "76.2", "um"), ("76.3", "100", "um"), ("50", "76.1", "um"),
]

# Clearances whose inches and mm texts disagree after rounding: the band's
# unit system decides. (values, band)
ROUNDED_AWAY = [
    # 0.0000 in. (0.0005 mm): by inches it is below a tenth of a thou; by mm
    # it is half a micrometre.
    ({"piston": ("76.2", "mm"), "clearance": ("0.00045", "mm")}, ("0.01", "1", "thou")),
    ({"piston": ("76.2", "mm"), "clearance": ("0.00045", "mm")}, ("0.5", "1", "um")),
    ({"piston": ("76.2", "mm"), "clearance": ("0.00045", "mm")}, ("0", "0", "in")),
]


# Makers' bands for coated pistons, and bands at zero, against clearances
# at and beside their edges: (values, band). The verdict is the tests' own
# exact reading of the printed clearance.
COATED = [
    # -0.0001 in. (-0.0025 mm), -0.0004 in. (-0.0102 mm), -0.0005 in. (-0.0127 mm).
    ({"bore": ("3", "in"), "piston": ("3.0001", "in")}, ("-0.010", "+0.010", "mm")),
    ({"bore": ("3", "in"), "piston": ("3.0004", "in")}, ("-0.010", "+0.010", "mm")),
    ({"bore": ("3", "in"), "piston": ("3.0004", "in")}, ("-0.0004", "+0.0010", "in")),
    ({"bore": ("3", "in"), "piston": ("3.0005", "in")}, ("-0.0004", "+0.0010", "in")),
    ({"bore": ("3", "in"), "piston": ("3.0005", "in")}, ("-0.5", "1", "thou")),
    ({"bore": ("3", "in"), "piston": ("2.999", "in")}, ("-0.0004", "+0.0010", "in")),
    ({"bore": ("3", "in"), "piston": ("2.9989", "in")}, ("-0.0004", "+0.0010", "in")),
    ({"bore": ("76.2", "mm"), "piston": ("76.216", "mm")}, ("-0.016", "+0.031", "mm")),
    ({"bore": ("76.2", "mm"), "piston": ("76.2161", "mm")}, ("-0.016", "+0.031", "mm")),
    ({"bore": ("76.2", "mm"), "clearance": ("0.031", "mm")}, ("-0.016", "+0.031", "mm")),
    ({"bore": ("76.2", "mm"), "clearance": ("0.0311", "mm")}, ("-16", "31", "um")),
    # -0.0000 in. (-0.0003 mm).
    ({"bore": ("1.00001", "in"), "piston": ("1.00002", "in")}, ("-0.0004", "+0.0010", "in")),
    ({"bore": ("1.00001", "in"), "piston": ("1.00002", "in")}, ("-0.3", "1", "um")),
    ({"bore": ("1.00001", "in"), "piston": ("1.00002", "in")}, ("-0.2", "1", "um")),
    # Bounds at zero: a minimum of zero allows no interference.
    ({"bore": ("3", "in"), "piston": ("3.0001", "in")}, ("0", "0.010", "mm")),
    ({"bore": ("3", "in"), "piston": ("3.0001", "in")}, ("-0", "0.010", "mm")),
    ({"bore": ("3", "in"), "piston": ("3", "in")}, ("-0.010", "0", "mm")),
]

# The sheet's rows against a coated piston's band.
COATED_SHEET_BAND = ("-0.010", "+0.010", "mm")
COATED_SHEET = [
    {"bore": "3", "piston": "3.0001"},          # within, the piston 0.0025 mm larger
    {"bore": "3", "piston": "3.0005"},          # tight
    {"piston": "3", "clearance": "0.0003"},     # within
    {"piston": "3", "clearance": "0.0004"},     # loose
    {"bore": "1.00001", "piston": "1.00002"},   # within, -0.0000 in.
]


def form_args(values):
    return support.native_args([(f, *values[f]) for f in support.FIELDS if f in values])


def below_zero(clearance):
    return any(text.startswith("-") for text in clearance)


class VerdictAgainstABand(support.PageTest):
    # The longest class of the file: in a browser of its own, beside the rest.
    apart = True

    def check_verdict(self, values, band):
        what = f"{values} with band {band}"
        shown = support.compute_form(self.driver, values, band=band)
        native = support.run_native(form_args(values))
        self.assertRun(what, shown, native)
        printed = support.report_values(native["out"])
        want = support.expected_verdict(printed["clearance"], band)
        self.assertEqual(shown["verdict"], want, f"{what}: clearance {printed['clearance']}")
        self.assertTrue(shown["verdictText"].strip(), f"{what}: the verdict in words")
        self.assertNotIn("..", shown["verdictText"] + shown["fitRange"], f"{what}: one point at a sentence's end")
        return shown

    def test_bands_in_four_units_at_their_edges(self):
        self.open()
        values = {"piston": ("3", "in"), "bore": ("3.003", "in")}
        seen = set()
        for band in THREE_THOU_BANDS:
            with self.subTest(band=band):
                seen.add(self.check_verdict(values, band)["verdict"])
        self.assertEqual(seen, {"within", "tight", "loose"}, "the table tries every verdict")

    def test_the_bands_unit_system_decides(self):
        self.open()
        for values, band in ROUNDED_AWAY:
            with self.subTest(values=values, band=band):
                self.check_verdict(values, band)

    def test_verdict_words_differ(self):
        self.open()
        values = {"piston": ("3", "in"), "bore": ("3.003", "in")}
        words = {}
        for band in (("0.002", "0.004", "in"), ("0.004", "0.005", "in"), ("0.001", "0.002", "in")):
            shown = self.check_verdict(values, band)
            words[shown["verdict"]] = shown["verdictText"]
        words["wont-fit"] = self.check_verdict({"piston": ("3.01", "in"), "bore": ("3", "in")},
                                               ("0.002", "0.004", "in"))["verdictText"]
        self.assertEqual(len(set(words.values())), 4, f"one set of words for each verdict: {words}")

    def test_coated_pistons_bands_below_zero(self):
        self.open()
        seen = set()
        for values, band in COATED:
            with self.subTest(values=values, band=band):
                shown = self.check_verdict(values, band)
                seen.add(shown["verdict"])
                problem = self.driver.find_element(support.By.ID, "band-problem").text
                self.assertEqual(problem, "", f"{values} with band {band}: the band is used")
                clearance = support.report_values(support.run_native(form_args(values))["out"])["clearance"]
                low, high, unit = band
                if low.startswith("-") and shown["verdict"] != "wont-fit":
                    # "-0.010 to +0.010 mm", not "-0.010–0.010 mm".
                    signed = high if high.startswith(("-", "+")) or Decimal(high) == 0 else "+" + high
                    self.assertIn(f"{low} to {signed} ", shown["verdictText"], f"{values} with band {band}: the band")
                if shown["verdict"] == "within" and below_zero(clearance):
                    for word in ("interference", "allows"):
                        self.assertIn(word, shown["verdictText"], f"{values} with band {band}: the words")
        self.assertEqual(seen, {"within", "tight", "loose", "wont-fit"}, "the table tries every verdict")

    def test_coated_pistons_on_the_sheet(self):
        self.open(support.sheet_address(COATED_SHEET))
        support.set_band(self.driver, COATED_SHEET_BAND, prefix="sheet-band")
        rows = support.compute_sheet(self.driver)
        seen = set()
        for number, (row, values) in enumerate(zip(rows, COATED_SHEET), 1):
            what = f"row {number} {values} with band {COATED_SHEET_BAND}"
            native = support.run_native(support.row_args(values))
            self.assertEqual((row["report"], row["message"], row["status"]),
                             (native["out"], native["err"], str(native["status"])), f"{what}: the program's bytes")
            want = support.expected_verdict(support.report_values(native["out"])["clearance"], COATED_SHEET_BAND)
            self.assertEqual(row["verdict"], want, f"{what}: .verdict[data-verdict]")
            seen.add(want)
        self.assertEqual(seen, {"within", "tight", "loose"}, "the sheet tries every verdict of a band")

    def test_a_band_that_cannot_be_used_gives_no_verdict(self):
        self.open()
        values = {"piston": ("3", "in"), "bore": ("3.003", "in")}
        for band in (("0.004", "0.002", "in"), ("3", "-1", "thou"), ("abc", "3", "thou"), ("1e-3", "0.004", "in")):
            with self.subTest(band=band):
                shown = support.compute_form(self.driver, values, band=band)
                self.assertRun(f"{values} with band {band}", shown, support.run_native(form_args(values)))
                self.assertIsNone(shown["verdict"], f"{values} with band {band}: no verdict")


def clearance_side(clearance):
    """-1, 0 or 1: the printed clearance below zero, exactly zero in both
    texts, or above zero, by the tests' own exact reading."""
    if any(text.startswith("-") for text in clearance):
        return -1
    return 0 if all(Decimal(text) == 0 for text in clearance) else 1


def shape(shown):
    """What the page says of a result with every number taken out: the same
    words around other numbers have the same shape."""
    words = " | ".join(shown[key] or "" for key in ("answer", "why", "drawingLabel", "drawing"))
    return re.sub(r"-?[0-9]+(\.[0-9]+)?", "#", words)


class WontFitAndZeroes(support.PageTest):
    # Clearances at zero and on either side of it, which the printed inches
    # alone cannot tell apart. (values, band, texts the page must show);
    # the verdict is the tests' own exact reading of the printed clearance.
    TABLE = [
        ({"piston": ("3.01", "in"), "bore": ("3", "in")}, None, ["0.0100 in.", "0.2540 mm"]),
        ({"piston": ("3.01", "in"), "bore": ("3", "in")}, ("0.002", "0.004", "in"), ["0.0100 in."]),
        # Prints -0.0000 in. (-0.0003 mm): still larger than the bore.
        ({"piston": ("1.00002", "in"), "bore": ("1.00001", "in")}, None, ["0.0003 mm"]),
        ({"piston": ("1.00002", "in"), "bore": ("1.00001", "in")}, ("0", "1", "thou"), ["0.0003 mm"]),
        # Prints 0.0000 in. (0.0003 mm): a clearance, not a piston the size of
        # the bore, and said as less than the inch's last place.
        ({"piston": ("3", "in"), "bore": ("3.00001", "in")}, None, ["less than 0.0001 in.", "0.0003 mm"]),
        ({"piston": ("3", "in"), "bore": ("3.00001", "in")}, ("0", "0.0001", "in"), ["0.0003 mm"]),
        ({"piston": ("3", "in"), "bore": ("3.00001", "in")}, ("0.3", "1", "um"), ["0.0003 mm"]),
        ({"piston": ("3", "in"), "clearance": ("0.00001", "in")}, ("0.3", "1", "um"), ["0.0003 mm"]),
        ({"piston": ("3", "in"), "clearance": ("0.00001", "in")}, ("0.4", "1", "um"), ["0.0003 mm"]),
        # Exactly zero: line to line, within a band from zero.
        ({"piston": ("3", "in"), "bore": ("3", "in")}, None, ["0.0000 in.", "0.0000 mm"]),
        ({"piston": ("3", "in"), "bore": ("3", "in")}, ("0", "0.001", "in"), ["0.0000 in."]),
    ]

    # For a computed clearance, a run plainly on each side of zero: what
    # the page says of a clearance on one side must not have the shape of
    # what it says of another side.
    SIDES = {
        -1: {"piston": ("3.01", "in"), "bore": ("3", "in")},
        0: {"piston": ("3", "in"), "bore": ("3", "in")},
        1: {"piston": ("3", "in"), "bore": ("3.003", "in")},
    }

    def shown_for(self, values, band):
        what = f"{values} with band {band}"
        shown = support.compute_form(self.driver, values, band=band or ("", "", None))
        native = support.run_native(form_args(values))
        self.assertRun(what, shown, native)
        return shown, support.report_values(native["out"])["clearance"]

    def test_table(self):
        self.open()
        side_shapes = {}
        for side, values in self.SIDES.items():
            shown, clearance = self.shown_for(values, None)
            self.assertEqual(clearance_side(clearance), side, f"{values}: the side of zero it stands for")
            side_shapes[side] = shape(shown)
        self.assertEqual(len(set(side_shapes.values())), 3,
                         f"below, at and above zero are told apart: {side_shapes}")
        seen = set()
        for values, band, texts in self.TABLE:
            what = f"{values} with band {band}"
            with self.subTest(what=what):
                shown, clearance = self.shown_for(values, band)
                want = support.expected_verdict(clearance, band)
                seen.add(want)
                self.assertEqual(shown["verdict"], want, f"{what}: the verdict of the clearance {clearance}")
                words = shown["answer"] + " " + (shown["verdictText"] or "")
                for text in texts:
                    self.assertIn(text, words, f"{what}: the words")
                side = clearance_side(clearance)
                self.assertEqual(shown["overlap"], side < 0, f"{what}: an overlap drawn for {clearance}")
                if "clearance" not in values:
                    for other, other_shape in side_shapes.items():
                        if other != side:
                            self.assertNotEqual(shape(shown), other_shape,
                                                f"{what}: {clearance} said as if it were {self.SIDES[other]}")
        self.assertEqual(seen, {"wont-fit", "within", "tight", None}, "the table tries every verdict it means to")


class WhatWouldFit(support.PageTest):
    # A long class too: in a browser of its own, beside the rest.
    apart = True

    # (values, band, the native runs it stands for, in the order the page
    # names their results: ([(field, text, unit)], the dimension read) each).
    # The program takes no clearance at or below zero: at a bound below zero
    # the bore for a piston is the piston of a run with the piston as the
    # bore and the bound's size as the clearance, and the piston for a bore
    # the bore of the like run; at zero each is the given value as printed.
    TABLE = [
        ({"piston": ("3", "in"), "clearance": ("0.003", "in")}, ("0.0025", "0.0035", "in"),
         [([("piston", "3", "in"), ("clearance", "0.0025", "in")], "bore"),
          ([("piston", "3", "in"), ("clearance", "0.0035", "in")], "bore")]),
        ({"piston": ("76.2", "mm"), "bore": ("76.25", "mm")}, ("2.5", "3.5", "thou"),
         [([("piston", "76.2", "mm"), ("clearance", "2.5", "thou")], "bore"),
          ([("piston", "76.2", "mm"), ("clearance", "3.5", "thou")], "bore"),
          ([("bore", "76.25", "mm"), ("clearance", "3.5", "thou")], "piston"),
          ([("bore", "76.25", "mm"), ("clearance", "2.5", "thou")], "piston")]),
        ({"bore": ("4", "in"), "clearance": ("0.004", "in")}, ("0.06", "0.08", "mm"),
         [([("bore", "4", "in"), ("clearance", "0.08", "mm")], "piston"),
          ([("bore", "4", "in"), ("clearance", "0.06", "mm")], "piston")]),
        ({"bore": ("101.6", "mm"), "clearance": ("0.07", "mm")}, ("60", "80", "um"),
         [([("bore", "101.6", "mm"), ("clearance", "80", "um")], "piston"),
          ([("bore", "101.6", "mm"), ("clearance", "60", "um")], "piston")]),
        # Bounds below zero.
        ({"piston": ("3", "in"), "clearance": ("0.0001", "in")}, ("-0.010", "+0.010", "mm"),
         [([("bore", "3", "in"), ("clearance", "0.010", "mm")], "piston"),
          ([("piston", "3", "in"), ("clearance", "+0.010", "mm")], "bore")]),
        ({"bore": ("76.2", "mm"), "clearance": ("0.01", "mm")}, ("-0.016", "0.031", "mm"),
         [([("bore", "76.2", "mm"), ("clearance", "0.031", "mm")], "piston"),
          ([("piston", "76.2", "mm"), ("clearance", "0.016", "mm")], "bore")]),
        ({"piston": ("3", "in"), "bore": ("3.0001", "in")}, ("-0.0004", "+0.0010", "in"),
         [([("bore", "3", "in"), ("clearance", "0.0004", "in")], "piston"),
          ([("piston", "3", "in"), ("clearance", "+0.0010", "in")], "bore"),
          ([("bore", "3.0001", "in"), ("clearance", "+0.0010", "in")], "piston"),
          ([("piston", "3.0001", "in"), ("clearance", "0.0004", "in")], "bore")]),
        ({"piston": ("3", "in"), "clearance": ("0.0005", "in")}, ("-0.4", "1", "thou"),
         [([("bore", "3", "in"), ("clearance", "0.4", "thou")], "piston"),
          ([("piston", "3", "in"), ("clearance", "1", "thou")], "bore")]),
        ({"bore": ("101.6", "mm"), "clearance": ("0.01", "mm")}, ("-30", "-10", "um"),
         [([("piston", "101.6", "mm"), ("clearance", "10", "um")], "bore"),
          ([("piston", "101.6", "mm"), ("clearance", "30", "um")], "bore")]),
        # Bounds of zero.
        ({"piston": ("3", "in"), "clearance": ("0.001", "in")}, ("0", "0.002", "in"),
         [([("piston", "3", "in"), ("bore", "3", "in")], "bore"),
          ([("piston", "3", "in"), ("clearance", "0.002", "in")], "bore")]),
        ({"bore": ("101.6", "mm"), "clearance": ("0.05", "mm")}, ("-0", "80", "um"),
         [([("bore", "101.6", "mm"), ("clearance", "80", "um")], "piston"),
          ([("bore", "101.6", "mm"), ("piston", "101.6", "mm")], "piston")]),
        ({"piston": ("2.9996", "in"), "bore": ("3", "in")}, ("-0.010", "0.000", "mm"),
         [([("bore", "2.9996", "in"), ("clearance", "0.010", "mm")], "piston"),
          ([("piston", "2.9996", "in"), ("bore", "2.9996", "in")], "bore"),
          ([("bore", "3", "in"), ("piston", "3", "in")], "piston"),
          ([("piston", "3", "in"), ("clearance", "0.010", "mm")], "bore")]),
    ]

    def test_the_range_is_the_programs_own(self):
        self.open()
        for values, band, runs in self.TABLE:
            what = f"{values} with band {band}"
            with self.subTest(what=what):
                shown = support.compute_form(self.driver, values, band=band)
                self.assertRun(what, shown, support.run_native(form_args(values)))
                fit_range = shown["fitRange"] or ""
                self.assertNotIn("could not", fit_range, f"{what}: every end worked out")
                self.assertNotIn("..", fit_range, f"{what}: one point at a sentence's end")
                # Each end after the one before it, in either unit first: the
                # smallest first, the bore for the piston before the piston
                # for the bore.
                at = 0
                for run, dimension in runs:
                    native = support.run_native(support.native_args(run))
                    self.assertEqual(native["status"], 0, f"{run}: the native run")
                    inches, mm = support.report_values(native["out"])[dimension]
                    found = [fit_range.find(text, at) for text in (f"{inches} in.", f"{mm} mm")]
                    self.assertNotIn(-1, found, f"{what}: the {dimension} of the run {run}, {inches} in. and "
                                     f"{mm} mm, after position {at} of {fit_range!r}")
                    at = max(found) + 1

    def test_no_range_without_a_band(self):
        self.open()
        shown = support.compute_form(self.driver, {"piston": ("3", "in"), "clearance": ("0.003", "in")},
                                     band=("", "", None))
        self.assertFalse((shown["fitRange"] or "").strip(), "-p 3 -c 0.003 without a band: no range")


class BandInTheAddress(support.PageTest):
    def test_a_link_keeps_the_band(self):
        self.open()
        values = {"piston": ("3", "in"), "bore": ("3.003", "in")}
        support.compute_form(self.driver, values, band=("2.5", "3.5", "thou"))
        address = self.driver.current_url
        self.driver.execute_script("localStorage.clear()")
        self.driver.get(address)
        support.wait_ready(self.driver)
        shown = support.page_result(self.driver)
        self.assertEqual(shown["verdict"], "within", f"{address}: the verdict after reopening")
        got = [self.driver.find_element(support.By.ID, i).get_property("value") for i in ("band-min", "band-max")]
        self.assertEqual(got + [support.selected_unit(self.driver, "band-unit")], ["2.5", "3.5", "thou"],
                         f"{address}: the band after reopening")


if __name__ == "__main__":
    support.main()
