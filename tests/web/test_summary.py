"""The engine's summary (web/summary.js, run by node through summarize.js)
against a reference of its own: the largest and the smallest value of each
kind chosen exactly, with Python's decimal.Decimal, from the texts the
program printed in the unit's system (inches for in and thou, millimetres
for mm and µm; of equal texts the first row's), each spread expected to be
the native program's own run of the pair chosen and, in the unit's system,
the exact difference of the two; the largest taper and out-of-round by
size, their sign kept; the verdicts counted. On a table of edge cases and
on 300 random engines, seeded.

    PISTFIT_SITE=build/test-wasm/site PISTFIT_NATIVE=build/test-wasm/tests/native-program/pistfit \\
        /usr/bin/python3 tests/web/test_summary.py

Needs node and the native program, and fails without either.
"""

import json
import os
import random
import re
import shutil
import subprocess
import unittest
from decimal import Decimal

from native_program import REPORT, native_program

HERE = os.path.dirname(os.path.abspath(__file__))
SUMMARIZE = os.path.join(HERE, "summarize.js")
SEED = int(os.environ.get("PISTFIT_SEED", "26"))
RANDOM_ENGINES = 300

# Which printed text each page unit is compared by, and whether the
# program is given millimetres.
SYSTEM_OF_UNIT = {"in": 0, "thou": 0, "mm": 1, "um": 1}
PRINTED_DIGITS = re.compile(r"^-?\d+\.\d+$")
DIMENSION_AT = {"piston": 0, "bore": 1, "clearance": 2}
VERDICTS = ["within", "tight", "loose", "wont-fit"]
FOUR_PLACES = Decimal("0.0001")



def native_printed(args, dimension):
    """[inches, mm] of DIMENSION as the native program prints it for ARGS,
    or None when it prints no report."""
    done = subprocess.run(["pistfit", *args], executable=native_program(), capture_output=True)
    report = REPORT.fullmatch(done.stdout.decode("utf-8"))
    if done.returncode != 0 or report is None:
        return None
    at = DIMENSION_AT[dimension]
    printed = [report.group(1 + at), report.group(4 + at)]
    return printed if all(PRINTED_DIGITS.match(text) for text in printed) else None


def summaries_by_node(engines):
    node = shutil.which("node")
    if node is None:
        raise AssertionError("node is needed to run web/summary.js (Debian package nodejs)")
    done = subprocess.run([node, "--no-warnings", SUMMARIZE], input=json.dumps(engines).encode(),
                          capture_output=True, check=False)
    if done.returncode != 0:
        raise AssertionError("summarize.js failed: " + done.stderr.decode("utf-8", "replace"))
    return json.loads(done.stdout)


# The reference ---------------------------------------------------------------

def with_digits(printed):
    return isinstance(printed, list) and len(printed) == 2 and all(PRINTED_DIGITS.match(t) for t in printed)


def first_extreme(values, system, better):
    """The (row, printed) that BETTER prefers to all others, the first of equals."""
    chosen = None
    for value in values:
        if chosen is None or better(Decimal(value[1][system]), Decimal(chosen[1][system])):
            chosen = value
    return chosen


def plain(number):
    """A Decimal as a plain text for the program, no exponent."""
    return format(number, "f")


def spread_run(largest, smallest, millimetres):
    """The argument vector that prints LARGEST - SMALLEST (Decimals) as one
    of its dimensions, from values above zero only, and that dimension."""
    prefix = ["-m"] if millimetres else []
    if smallest > 0:
        return prefix + ["-b", plain(largest), "-p", plain(smallest)], "clearance"
    if largest < 0:
        return prefix + ["-b", plain(smallest.copy_negate()), "-p", plain(largest.copy_negate())], "clearance"
    if smallest < 0 < largest:
        return prefix + ["-p", plain(largest), "-c", plain(smallest.copy_negate())], "bore"
    if largest > 0 or smallest < 0:
        size = largest if largest > 0 else smallest.copy_negate()
        return prefix + ["-b", plain(size), "-p", plain(size)], "bore"
    return prefix + ["-b", "1", "-p", "1"], "clearance"


def reference_spread(rows, field, unit):
    values = [(i, row[field]) for i, row in enumerate(rows) if with_digits(row[field])]
    if len(values) < 2:
        return None
    system = SYSTEM_OF_UNIT[unit]
    largest = first_extreme(values, system, lambda a, b: a > b)
    smallest = first_extreme(values, system, lambda a, b: a < b)
    args, dimension = spread_run(Decimal(largest[1][system]), Decimal(smallest[1][system]), system == 1)
    return {"printed": native_printed(args, dimension), "largest": largest[1], "smallest": smallest[1],
            "largestRow": largest[0], "smallestRow": smallest[0], "args": args}


def reference_greatest(rows, field, unit):
    system = SYSTEM_OF_UNIT[unit]
    values = [(i, row[field]["printed"]) for i, row in enumerate(rows)
              if row[field] is not None and with_digits(row[field]["printed"])]
    chosen = None
    for value in values:
        if chosen is None or Decimal(value[1][system]).copy_abs() > Decimal(chosen[1][system]).copy_abs():
            chosen = value
    return None if chosen is None else chosen[1]


def reference_counts(rows):
    counts = {name: 0 for name in VERDICTS}
    counts.update(over=0, none=0)
    for row in rows:
        # A bore over a limit is counted as that, not by its fit as measured.
        if any(row[f] is not None and row[f]["verdict"] == "over" for f in ("taper", "outOfRound")):
            counts["over"] += 1
        else:
            counts[row["verdict"] if row["verdict"] in VERDICTS else "none"] += 1
    return counts


def reference_summary(engine):
    rows, unit = engine["rows"], engine["unit"]
    return {
        "boreSpread": reference_spread(rows, "bore", unit),
        "clearanceSpread": reference_spread(rows, "clearance", unit),
        "largestTaper": reference_greatest(rows, "taper", unit),
        "largestOutOfRound": reference_greatest(rows, "outOfRound", unit),
        "counts": reference_counts(rows),
    }


# Engines ---------------------------------------------------------------------

def printed_pair(text, unit_of_text):
    """[inches, mm] texts as the program would print a value given as TEXT
    in UNIT_OF_TEXT, the other system's text worked out exactly."""
    value = Decimal(text)
    if unit_of_text == "in":
        other = (value * Decimal("25.4")).quantize(FOUR_PLACES)
        pair = [plain(value.quantize(FOUR_PLACES)), plain(other)]
    else:
        other = (value / Decimal("25.4")).quantize(FOUR_PLACES)
        pair = [plain(other), plain(value.quantize(FOUR_PLACES))]
    return pair


def row(bore=None, clearance=None, verdict=None, taper=None, out_of_round=None):
    return {"bore": bore, "clearance": clearance, "verdict": verdict, "taper": taper, "outOfRound": out_of_round}


def measure(printed, verdict=None):
    return {"printed": printed, "verdict": verdict}


BIG = "1" + "0" * 308 + ".0000"

EDGE_ENGINES = [
    ("no rows", [], "in"),
    ("one bore", [row(["3.0000", "76.2000"])], "mm"),
    ("equal bores", [row(["3.0000", "76.2000"]), row(["3.0000", "76.2000"])], "thou"),
    ("equal in inches, apart in mm, thou", [row(["3.0000", "76.1988"]), row(["3.0000", "76.2013"])], "thou"),
    ("equal in inches, apart in mm, µm", [row(["3.0000", "76.1988"]), row(["3.0000", "76.2013"])], "um"),
    ("clearances either side of zero", [row(None, ["-0.0010", "-0.0254"]), row(None, ["0.0020", "0.0508"])], "in"),
    ("clearances below zero", [row(None, ["-0.0010", "-0.0254"]), row(None, ["-0.0030", "-0.0762"])], "mm"),
    ("a zero and above", [row(None, ["0.0000", "0.0000"]), row(None, ["0.0020", "0.0508"])], "um"),
    ("a zero and below", [row(None, ["0.0000", "0.0000"]), row(None, ["-0.0020", "-0.0508"])], "thou"),
    ("zeros of both signs, in", [row(None, ["0.0000", "0.0013"]), row(None, ["-0.0000", "-0.0013"])], "in"),
    ("zeros of both signs, mm", [row(None, ["0.0000", "0.0013"]), row(None, ["-0.0000", "-0.0013"])], "mm"),
    ("two zeros", [row(None, ["0.0000", "0.0000"]), row(None, ["-0.0000", "-0.0000"])], "um"),
    ("an infinity among bores", [row(["1.#INF", "1.#INF"]), row(["3.0010", "76.2254"]),
                                 row(["2.9990", "76.1746"])], "in"),
    ("large bores", [row(["123456789012.3456", "3135802480913.7782"]),
                     row(["123456789012.3455", "3135802480913.7757"])], "mm"),
    ("beyond the program's numbers", [row(None, [BIG, BIG]), row(None, ["-" + BIG, "-" + BIG])], "in"),
    ("a text read as an infinity", [row(["1" + "0" * 309 + ".0000"] * 2), row(["3.0000", "76.2000"])], "in"),
    ("tapers by size, a tie", [row(taper=measure(["-0.0010", "-0.0254"], "over")),
                               row(taper=measure(["0.0010", "0.0254"], "within")),
                               row(out_of_round=measure(["0.0004", "0.0102"], "over"))], "mm"),
]


def random_text(rng, lowest, highest, places=4):
    """A decimal text between LOWEST and HIGHEST (integers of the last place)."""
    return plain(Decimal(rng.randint(lowest, highest)).scaleb(-places))


def random_printed(rng, pool, lowest, highest):
    """A printed pair, from POOL at times, so that engines hold ties; its
    figures worked out from the inches or from the millimetres."""
    if pool and rng.random() < 0.3:
        return rng.choice(pool)
    if rng.random() < 0.5:
        printed = printed_pair(random_text(rng, lowest, highest), "in")
    else:
        printed = printed_pair(random_text(rng, round(lowest * 25.4), round(highest * 25.4)), "mm")
    pool.append(printed)
    return printed


def random_engine(rng):
    bores, clearances, sizes = [], [], []
    rows = []
    # Some engines' clearances all below zero, or all about zero.
    clearances_between = rng.choice([(-30, 50), (-30, -1), (-1, 1)])
    for _ in range(rng.randint(0, 8)):
        bore = random_printed(rng, bores, 25000, 42000) if rng.random() < 0.85 else None
        clearance = random_printed(rng, clearances, *clearances_between) if rng.random() < 0.85 else None
        taper = measure(random_printed(rng, sizes, -20, 20), rng.choice(["within", "over", None])) \
            if rng.random() < 0.5 else None
        out_of_round = measure(random_printed(rng, sizes, 0, 20), rng.choice(["within", "over", None])) \
            if rng.random() < 0.5 else None
        rows.append(row(bore, clearance, rng.choice(VERDICTS + [None]), taper, out_of_round))
    return rows, rng.choice(sorted(SYSTEM_OF_UNIT))


class SummaryAgainstReference(unittest.TestCase):
    def assert_engines(self, engines, name_of):
        summaries = summaries_by_node([{"rows": rows, "unit": unit} for rows, unit in engines])
        self.assertEqual(len(summaries), len(engines))
        for i, ((rows, unit), summary) in enumerate(zip(engines, summaries)):
            expected = reference_summary({"rows": rows, "unit": unit})
            got = {key: summary[key] for key in expected}
            self.assertEqual(got, expected, f"{name_of(i)}: unit {unit}, rows {json.dumps(rows)}")

    def assert_exact_differences(self, engines, name_of):
        """Each spread printed, in the unit's system, is the exact difference
        of the two texts chosen, for values well within the program's digits."""
        for i, (rows, unit) in enumerate(engines):
            system = SYSTEM_OF_UNIT[unit]
            for spread in (reference_spread(rows, "bore", unit), reference_spread(rows, "clearance", unit)):
                if spread is None or abs(Decimal(spread["largest"][system])) > 10 ** 6:
                    continue
                difference = Decimal(spread["largest"][system]) - Decimal(spread["smallest"][system])
                self.assertIsNotNone(spread["printed"], f"{name_of(i)}: no report for {spread['args']}")
                self.assertEqual(Decimal(spread["printed"][system]), difference,
                                 f"{name_of(i)}: unit {unit}, run {spread['args']}")

    def test_edge_cases(self):
        engines = [(rows, unit) for _, rows, unit in EDGE_ENGINES]
        self.assert_engines(engines, lambda i: EDGE_ENGINES[i][0])
        self.assert_exact_differences(engines, lambda i: EDGE_ENGINES[i][0])

    def test_random_engines(self):
        rng = random.Random(SEED)
        engines = [random_engine(rng) for _ in range(RANDOM_ENGINES)]
        name_of = lambda i: f"random engine {i} of seed {SEED} (PISTFIT_SEED)"
        self.assert_engines(engines, name_of)
        self.assert_exact_differences(engines, name_of)


if __name__ == "__main__":
    unittest.main()
