"""A bore's readings measured by web/readings.js (through measure_bores.js
under node) against a reference worked out here: each reading, taper and
out-of-round must be the native program's own run of the pair chosen with
decimal.Decimal from the texts the program printed, the verdicts those
texts against the limits, the fitting reading the rule's, the readings a
dial's revolution off those that differ from every other by half of it.
A dial's deviations from a master are sizes first: each the native
program's run of the master and the deviation. On a table of edge cases
and on random engines, whose seed each failure names.

    PISTFIT_SITE=build/test-wasm/site PISTFIT_NATIVE=build/test-wasm/tests/native-program/pistfit \\
        /usr/bin/python3 tests/web/test_readings.py

Needs node and the native program.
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
DRIVER = os.path.join(HERE, "measure_bores.js")
with open(os.path.join(HERE, "..", "..", "web", "facts.json"), encoding="utf-8") as f:
    UNITS = json.load(f)["units"]

HEIGHTS = [1, 2, 3]
DIRECTIONS = ["thrust", "pin"]
KEYS = [f"{height}-{direction}" for height in HEIGHTS for direction in DIRECTIONS]
RULES = ["largest", "thrust-1", "thrust-2", "thrust-3"]
TAPER_RULES = ["direction", "largest"]
OUT_OF_ROUND_RULES = ["height", "largest"]
RANDOM_ENGINES = 300
# The same engines on every run, so that a failure repeats; PISTFIT_SEED
# chooses others.
DEFAULT_SEED = 2026

PLAIN_ABOVE_ZERO = re.compile(r"\+?(\d+\.?\d*|\.\d+)")
PLAIN = re.compile(r"[+-]?(\d+\.?\d*|\.\d+)")



class Native:
    """The native program's runs, each vector run once."""

    def __init__(self):
        self.program = native_program()
        self.runs = {}

    def values(self, args):
        """{bore: [in, mm], clearance: [in, mm]} of the run's report."""
        key = tuple(args)
        if key not in self.runs:
            done = subprocess.run(["pistfit", *args], executable=self.program, capture_output=True, text=True)
            report = REPORT.fullmatch(done.stdout)
            if done.returncode != 0 or report is None:
                raise AssertionError(f"pistfit {args}: status {done.returncode}, {done.stdout!r} {done.stderr!r}")
            self.runs[key] = {"piston": [report[1], report[4]], "bore": [report[2], report[5]],
                              "clearance": [report[3], report[6]]}
        return self.runs[key]


def system(unit):
    """Which printed text a unit's values are compared on: 0 inches, 1 mm."""
    return 0 if UNITS[unit]["program"] == "in" else 1


def program_text(text, unit):
    """TEXT typed in UNIT as the program gets it: its sign kept as typed."""
    shift = UNITS[unit]["shift"]
    sign = text[0] if text[:1] in ("+", "-") else ""
    return text if shift == 0 else sign + format(abs(Decimal(text)).scaleb(-shift), "f")


def prefix_of(unit):
    return ["-m"] if UNITS[unit]["program"] == "mm" else []


def size_of_deviation(native, master, deviation, unit):
    """{printed, args} of a deviation from MASTER as the page runs it, or
    None when it is no size: above zero the master as piston and the
    deviation as clearance, below zero the master as bore, at zero the
    master as both."""
    if not PLAIN.fullmatch(deviation.strip()):
        return None
    value = Decimal(deviation)
    if value > 0:
        args, size = ["-p", program_text(master, unit), "-c", program_text(deviation, unit)], "bore"
    elif value < 0:
        args, size = ["-b", program_text(master, unit), "-c", program_text(deviation.strip()[1:], unit)], "piston"
    else:
        args, size = ["-p", program_text(master, unit), "-b", program_text(master, unit)], "piston"
    args = prefix_of(unit) + args
    printed = native.values(args)[size]
    if any(text.startswith("-") for text in printed) or all(Decimal(text) == 0 for text in printed):
        return None
    return {"printed": printed, "args": args}


def usable_revolution(text, unit):
    """The revolution in the program's unit, or None."""
    if not PLAIN.fullmatch(text.strip()) or Decimal(text) <= 0:
        return None
    return Decimal(text).scaleb(-UNITS[unit]["shift"])


def missed_revolutions(given, revolution, unit):
    """The keys of the readings that differ from every other by half the
    revolution or more, with three readings or more."""
    if revolution is None or len(given) < 3:
        return []
    at = system(unit)
    return [reading["key"] for reading in given
            if all(2 * abs(Decimal(reading["printed"][at]) - Decimal(other["printed"][at])) >= revolution
                   for other in given if other is not reading)]


def pair_args(bore, piston, unit):
    """The vector of one run: BORE and PISTON typed in UNIT."""
    return prefix_of(unit) + ["-b", program_text(bore, unit), "-p", program_text(piston, unit)]


def first_largest(items, unit):
    """The first item no later one exceeds, by its printed text in UNIT's system."""
    best = items[0]
    for item in items[1:]:
        if Decimal(item["printed"][system(unit)]) > Decimal(best["printed"][system(unit)]):
            best = item
    return best


def first_smallest(items, unit):
    """The first item no later one is below, by its printed text in UNIT's system."""
    best = items[0]
    for item in items[1:]:
        if Decimal(item["printed"][system(unit)]) < Decimal(best["printed"][system(unit)]):
            best = item
    return best


def usable_limit(text, unit):
    if text == "" or unit not in UNITS or not PLAIN.fullmatch(text) or Decimal(text) <= 0:
        return None
    return text


def verdict(printed, limit, unit):
    if limit is None:
        return None
    value = Decimal(printed[system(unit)]).scaleb(UNITS[unit]["shift"])
    return "over" if value > Decimal(limit) else "within"


def expected_measure(native, bore):
    """What measureBore must give of BORE, without its words."""
    readings, unit, rule, limits = bore["readings"], bore["unit"], bore["rule"], bore["limits"]
    rules = bore.get("rules", {"taper": "direction", "outOfRound": "height"})
    given = {}
    master = bore.get("master")
    master_usable = master is not None and PLAIN_ABOVE_ZERO.fullmatch(master) and Decimal(master) > 0
    for key in KEYS:
        text = readings.get(key, "")
        if master is None and PLAIN_ABOVE_ZERO.fullmatch(text) and Decimal(text) > 0:
            given[key] = {"key": key, "text": text, "deviation": None, "args": None,
                          "printed": native.values(pair_args(text, text, unit))["bore"]}
        elif master_usable and text != "":
            size = size_of_deviation(native, master, text, unit)
            if size is not None:
                # The size in the bore's unit is what the runs that follow read.
                size_text = format(Decimal(size["printed"][system(unit)]).scaleb(UNITS[unit]["shift"]), "f")
                given[key] = {"key": key, "text": size_text, "deviation": text, **size}
    taper_limit = usable_limit(limits["taper"], limits["unit"])
    round_limit = usable_limit(limits["outOfRound"], limits["unit"])

    def size_between(first, second):
        """The run of the larger less the smaller (FIRST on a tie) and the size it prints."""
        order = Decimal(first["printed"][system(unit)]) - Decimal(second["printed"][system(unit)])
        larger, smaller = (second, first) if order < 0 else (first, second)
        args = pair_args(larger["text"], smaller["text"], unit)
        return [text.lstrip("-") for text in native.values(args)["clearance"]], args, order

    def wider_of(order):
        return "top" if order > 0 else "bottom" if order < 0 else "neither"

    def present(keys):
        return [given[key] for key in keys if key in given]

    # Taper is a size: whichever end is wider, and the words say which.
    taper = None
    if rules["taper"] == "largest":
        tops, bottoms = present(["1-thrust", "1-pin"]), present(["3-thrust", "3-pin"])
        if tops and bottoms:
            top, bottom = first_largest(tops, unit), first_largest(bottoms, unit)
            size, args, order = size_between(top, bottom)
            taper = {"printed": size, "top": top["key"], "bottom": bottom["key"], "wider": wider_of(order),
                     "args": args}
    else:
        tapers = []
        for direction in DIRECTIONS:
            top, bottom = given.get(f"1-{direction}"), given.get(f"3-{direction}")
            if top and bottom:
                size, args, order = size_between(top, bottom)
                tapers.append({"printed": size, "direction": direction, "wider": wider_of(order), "args": args})
        taper = first_largest(tapers, unit) if tapers else None
    if taper:
        taper["verdict"] = verdict(taper["printed"], taper_limit, limits["unit"])

    out_of_round = None
    if rules["outOfRound"] == "largest":
        thrusts = present([f"{height}-thrust" for height in HEIGHTS])
        pins = present([f"{height}-pin" for height in HEIGHTS])
        if thrusts and pins:
            thrust, pin = first_largest(thrusts, unit), first_smallest(pins, unit)
            size, args, _ = size_between(thrust, pin)
            out_of_round = {"printed": size, "thrust": thrust["key"], "pin": pin["key"], "args": args}
    else:
        rounds = []
        for height in HEIGHTS:
            thrust, pin = given.get(f"{height}-thrust"), given.get(f"{height}-pin")
            if thrust and pin:
                size, args, _ = size_between(thrust, pin)
                rounds.append({"printed": size, "height": height, "args": args})
        out_of_round = first_largest(rounds, unit) if rounds else None
    if out_of_round:
        out_of_round["verdict"] = verdict(out_of_round["printed"], round_limit, limits["unit"])

    if rule == "largest":
        fitting = first_largest(list(given.values()), unit)["key"] if given else None
    else:
        key = rule.replace("thrust-", "") + "-thrust"
        fitting = key if key in given else None

    limit_given = [limits["taper"] != "", limits["outOfRound"] != ""]
    limit_used = [taper_limit is not None, round_limit is not None]
    for figure in (taper, out_of_round):
        if figure:
            figure["words say the verdict"] = True
    expected = {
        "fitting text": given[fitting]["text"] if fitting else None,
        "given": [[g["key"], g["text"], g["printed"], g["deviation"], g["args"]] for g in given.values()],
        "refused": [key for key in KEYS if readings.get(key, "") != "" and key not in given
                    and (master is None or master_usable)],
        "taper": taper,
        "outOfRound": out_of_round,
        "fitting": fitting,
        "limitsProblem": limit_given != limit_used,
    }
    if "revolution" in bore:
        expected["revolutions"] = missed_revolutions(list(given.values()),
                                                     usable_revolution(bore["revolution"], unit), unit)
    return expected


def seen_measure(result, bore):
    """The same fields of the module's result, and whether its words agree."""
    def figure(found):
        if found is None:
            return None
        honed = "the bore must be honed or bored" in found["words"]
        seen = {name: value for name, value in found.items() if name != "words"}
        seen["words say the verdict"] = honed == (found["verdict"] == "over") and ".." not in found["words"]
        return seen
    fitting = result["fitting"]
    seen = {
        "fitting text": fitting and fitting["text"],
        "given": [[g["key"], g["text"], g["printed"], g.get("deviation"), g.get("args")] for g in result["given"]],
        "refused": [r["key"] for r in result["refused"]],
        "taper": figure(result["taper"]),
        "outOfRound": figure(result["outOfRound"]),
        "fitting": fitting and fitting["key"],
        "limitsProblem": result["limitsProblem"] != "",
    }
    if "revolution" in bore:
        seen["revolutions"] = result["revolutions"]
    return seen


def measure_by_page(bores):
    node = shutil.which("node")
    if node is None:
        raise AssertionError("node is needed to run the page's module (Debian package nodejs)")
    done = subprocess.run([node, "--no-warnings", DRIVER], input=json.dumps(bores),
                          capture_output=True, text=True, check=True)
    return json.loads(done.stdout)


def no_limits(unit="in"):
    return {"taper": "", "outOfRound": "", "unit": unit}


def bore(readings, unit="in", rule="largest", limits=None, rules=None, master=None, revolution=None):
    """A bore to measure; without RULES, measured without the argument, by
    the default rules; with a MASTER, of deviations from it; with a
    REVOLUTION, its readings a revolution off flagged."""
    given = {"readings": readings, "unit": unit, "rule": rule, "limits": limits or no_limits()}
    for name, value in (("rules", rules), ("master", master), ("revolution", revolution)):
        if value is not None:
            given[name] = value
    return given


def largest_rules(taper="largest", out_of_round="largest"):
    return {"taper": taper, "outOfRound": out_of_round}


EDGE_CASES = [
    bore({key: "3.0030" for key in KEYS}),
    bore({key: "3.0030" for key in KEYS}, "thou", "thrust-3"),
    bore({"1-thrust": "3.0040", "2-thrust": "3.0020", "3-thrust": "3.0010"}, rule="thrust-2"),
    bore({"2-pin": "3.0015"}, rule="thrust-2"),
    bore({"2-pin": "3.0015"}),
    bore({}),
    bore({"1-thrust": "abc", "1-pin": "0", "3-pin": "-3", "2-thrust": "3,5", "2-pin": "3 in", "3-thrust": "1e400"}),
    # The bottom larger in both directions, in one, and in the larger one,
    # against a limit the size is over.
    bore({"1-thrust": "3", "3-thrust": "3.002", "1-pin": "2.999", "3-pin": "3.003"}),
    bore({"1-thrust": "3", "3-thrust": "3.002", "1-pin": "3.0040", "3-pin": "3.0010"}),
    bore({"1-thrust": "86.010", "3-thrust": "86.025", "1-pin": "86.012", "3-pin": "86.010"}, "mm",
         limits={"taper": "0.010", "outOfRound": "", "unit": "mm"}),
    bore({"1-thrust": "3.0010", "3-thrust": "3.0010", "1-pin": "3.0010", "3-pin": "3.0010"},
         limits={"taper": "0.0001", "outOfRound": "0.0001", "unit": "in"}),
    # Equal in one system as printed, not in the other.
    bore({"1-thrust": "3.00001", "1-pin": "3.00004", "3-thrust": "3.00004", "3-pin": "3.00001"}, "in"),
    bore({"1-thrust": "76.2000", "1-pin": "76.2010", "3-thrust": "76.2010", "3-pin": "76.2000"}, "mm"),
    bore({"1-thrust": "3000.01", "1-pin": "3000.04"}, "thou"),
    bore({"1-thrust": "76200", "1-pin": "76201", "3-thrust": "76201.4"}, "um", "thrust-1"),
    # Equal figures: the first in order.
    bore({"1-thrust": "3.0020", "3-thrust": "3.0010", "1-pin": "3.0030", "3-pin": "3.0020",
          "2-thrust": "3.0030", "2-pin": "3.0020"}),
    # Limits at the figure, 0.0030 in. (0.0762 mm), and beside it.
    *[bore({"1-thrust": "3.0040", "3-thrust": "3.0010", "1-pin": "3.0010"}, limits=limits) for limits in [
        {"taper": "0.003", "outOfRound": "0.0029", "unit": "in"},
        {"taper": "3", "outOfRound": "2.9999", "unit": "thou"},
        {"taper": "0.0762", "outOfRound": "0.07619", "unit": "mm"},
        {"taper": "76.2", "outOfRound": "76.1", "unit": "um"},
        {"taper": "0", "outOfRound": "x", "unit": "in"},
        {"taper": "+0.001", "outOfRound": "1e-3", "unit": "in"},
        {"taper": "0.001", "outOfRound": "0.001", "unit": "yards"},
    ]],
    # The rules of the largest readings: the top and bottom readings in
    # different directions, the bottom wider, ties first in order, one
    # direction missing, every reading equal, pin above thrust.
    bore({"1-thrust": "86.010", "1-pin": "86.012", "3-thrust": "86.025", "3-pin": "86.010", "2-thrust": "86.020"},
         "mm", rules=largest_rules(), limits={"taper": "0.010", "outOfRound": "0.015", "unit": "mm"}),
    bore({"1-thrust": "3.0020", "1-pin": "3.0020", "3-thrust": "3.0010", "3-pin": "3.0010",
          "2-thrust": "3.0020", "2-pin": "3.0010"}, rules=largest_rules()),
    bore({"1-pin": "3.0030", "3-pin": "3.0010", "2-thrust": "3.0040"}, rules=largest_rules()),
    bore({"1-thrust": "3.0030", "3-thrust": "3.0010"}, rules=largest_rules()),
    bore({"1-pin": "3.0030", "2-pin": "3.0010"}, rules=largest_rules()),
    bore({key: "3.0030" for key in KEYS}, "thou", rules=largest_rules()),
    bore({"1-thrust": "3.0010", "2-pin": "3.0050", "3-pin": "3.0040", "3-thrust": "3.0010"}, rules=largest_rules()),
    bore({"1-thrust": "3.00001", "1-pin": "3.00004", "3-thrust": "3.00004", "3-pin": "3.00001"}, "in",
         rules=largest_rules()),
    bore({"1-thrust": "76200", "1-pin": "76201", "3-thrust": "76201.4", "3-pin": "abc"}, "um", rules=largest_rules()),
    bore({"1-thrust": "3.0040", "3-thrust": "3.0010", "1-pin": "3.0010", "3-pin": "3.0045"},
         rules=largest_rules("largest", "height")),
    bore({"1-thrust": "3.0040", "3-thrust": "3.0010", "1-pin": "3.0010", "3-pin": "3.0045"},
         rules=largest_rules("direction", "largest")),
    bore({"1-thrust": "3.0040", "3-thrust": "3.0010", "1-pin": "3.0010", "3-pin": "3.0045"},
         rules=largest_rules("direction", "height")),
]

DEVIATIONS = {"1-thrust": "0.004", "1-pin": "-0.004", "2-thrust": "0", "2-pin": "-0.000", "3-thrust": "+0.010",
              "3-pin": "-0.002"}
NEAR_REVOLUTION = {"1-thrust": "0.012", "1-pin": "0.010", "2-thrust": "0.112", "2-pin": "-0.011"}
EDGE_CASES += [
    # Deviations from a master: above, below and at zero, signed and not,
    # in each unit; the size at zero or below refused, and the texts the
    # program does not read whole.
    bore(DEVIATIONS, "mm", master="86.000"),
    bore(DEVIATIONS, "mm", "thrust-3", master="86.000", rules=largest_rules(),
         limits={"taper": "0.010", "outOfRound": "0.008", "unit": "mm"}),
    bore({"1-thrust": "1.5", "1-pin": "-1.5", "2-thrust": "+0", "2-pin": "-3500", "3-thrust": "abc", "3-pin": "0,5"},
         "thou", master="3500"),
    bore({"1-thrust": "0.0015", "1-pin": "-0.0015", "3-thrust": "-3.5", "3-pin": "-3.6"}, "in", master="3.5000"),
    bore({"1-thrust": "-4", "1-pin": "12.5", "2-thrust": "0", "3-pin": "1e400", "3-thrust": "−3"}, "um", master="86000"),
    bore({"1-thrust": "-.5", "3-thrust": "+.25"}, "thou", "thrust-1", master="3000.5"),
    # No master, or one that is no size: nothing is measured.
    *[bore(DEVIATIONS, "mm", master=master) for master in ["", "0", "-86", "86,0", "abc"]],
    # A reading a revolution off, as sizes and as deviations: at half a
    # revolution exactly, just under, in thou and µm, with two readings.
    bore({"1-thrust": "86.012", "1-pin": "86.010", "2-thrust": "86.112", "2-pin": "86.011"}, "mm", revolution="0.1"),
    *[bore(NEAR_REVOLUTION, "mm", master="86.000", revolution=revolution)
      for revolution in ["0.1", "0.2", "0.2002", "0.0999", "", "0", "x"]],
    bore({"1-thrust": "12", "1-pin": "10", "2-thrust": "112", "2-pin": "-11"}, "um", master="86000", revolution="100"),
    bore({"1-thrust": "0.5", "1-pin": "0.4", "2-thrust": "10.5"}, "thou", master="3500", revolution="10"),
    bore({"1-thrust": "0.5", "2-thrust": "10.5"}, "thou", master="3500", revolution="10"),
    bore({"1-thrust": "0", "1-pin": "0.1", "2-thrust": "0.2"}, "mm", master="86", revolution="0.1"),
]

REFUSED_TEXTS = ["abc", "0", "0.000", "-3.001", "3,001", "3.001 in", "3.001mm", ""]
REFUSED_DEVIATIONS = ["abc", "0,004", "1e400", "−0.002", "0.001 mm", ""]
MASTERS_NOT_SIZES = ["", "0", "abc", "86,0"]


def random_reading(rng, base, places):
    """A reading near BASE: at most a few units of its last place off."""
    step = Decimal(1).scaleb(-places)
    value = base + step * rng.randint(-40, 40)
    return format(value.quantize(step), "f")


def random_limit(rng):
    unit = rng.choice(list(UNITS))
    text = rng.choice(["", "", "0.001", "0.0005", "0.0254", "0.02", "1", "2.5", "12", "25.4", "0", "-1", "abc"])
    return text, unit


def random_deviation(rng, places):
    """A dial's deviation of a few units of its last place, signed or not."""
    text = random_reading(rng, Decimal(0), places)
    return "+" + text if not text.startswith("-") and rng.random() < 0.2 else text


def random_bore(rng):
    unit = rng.choice(list(UNITS))
    base = Decimal(rng.choice(["3.0000", "3.5", "2.75", "4.030"]) if UNITS[unit]["program"] == "in"
                   else rng.choice(["76.2", "86.000", "101.6", "65.5"]))
    base = base.scaleb(UNITS[unit]["shift"])
    places = rng.randint(0, 4) if UNITS[unit]["shift"] else rng.randint(2, 5)
    # A third of the engines read with a dial, from a master at the base.
    deviations = rng.random() < 0.35
    readings = {}
    for key in KEYS:
        kind = rng.random()
        if kind < 0.6:
            readings[key] = random_deviation(rng, places) if deviations else random_reading(rng, base, places)
        elif kind < 0.7 and readings:
            readings[key] = rng.choice(list(readings.values()))
        elif kind < 0.78:
            readings[key] = rng.choice(REFUSED_DEVIATIONS if deviations else REFUSED_TEXTS)
    # A dial's revolution, and at times a reading one revolution off.
    revolution = None
    if rng.random() < 0.4:
        revolution = rng.choice(["", "0", "x", *[format(Decimal(n).scaleb(-places), "f") for n in (10, 50, 100, 1000)]])
        if usable_revolution(revolution, unit) is not None and readings and rng.random() < 0.7:
            key = rng.choice(list(readings))
            if PLAIN.fullmatch(readings[key]):
                readings[key] = format(Decimal(readings[key]) + Decimal(revolution), "f")
    taper, limit_unit = random_limit(rng)
    out_of_round, _ = random_limit(rng)
    limits = {"taper": taper, "outOfRound": out_of_round, "unit": limit_unit}
    rules = {"taper": rng.choice(TAPER_RULES), "outOfRound": rng.choice(OUT_OF_ROUND_RULES)}
    master = None
    if deviations:
        master = format(base, "f") if rng.random() < 0.9 else rng.choice(MASTERS_NOT_SIZES)
    return bore(readings, unit, rng.choice(RULES), limits, rules if rng.random() < 0.9 else None, master, revolution)


class AgainstTheNativeProgram(unittest.TestCase):
    def setUp(self):
        if not os.environ.get("PISTFIT_SITE"):
            raise AssertionError("PISTFIT_SITE must name the built site, whose module the page's runs use")
        self.native = Native()

    def assert_bores(self, bores, origin):
        for bore_, result in zip(bores, measure_by_page(bores)):
            with self.subTest(bore=bore_):
                self.assertEqual(seen_measure(result, bore_), expected_measure(self.native, bore_),
                                 f"{origin}: {json.dumps(bore_)}")

    def test_edge_cases(self):
        self.assert_bores(EDGE_CASES, "edge case")

    def test_random_engines(self):
        seed = int(os.environ.get("PISTFIT_SEED", DEFAULT_SEED))
        rng = random.Random(seed)
        bores = [random_bore(rng) for _ in range(RANDOM_ENGINES)]
        self.assert_bores(bores, f"random engine of seed {seed} (PISTFIT_SEED={seed} repeats it)")


if __name__ == "__main__":
    unittest.main()
