"""A bore's readings (web/readings.js, run by node through measure.js)
against a reference of its own: each reading's printed texts, the taper
(the larger of the two directions' top less bottom), the out-of-round (the
largest, over the heights, of the larger direction less the smaller), each
against its limit, and the reading the rule fits the piston to, all chosen
exactly with Python's decimal.Decimal from the texts the native program
printed, each difference expected to be the native program's own run of the
pair chosen. On a table of edge cases and on 300 random bores, seeded.

    PISTFIT_SITE=build/test-wasm/site PISTFIT_NATIVE=build/test-wasm/tests/native-program/pistfit \\
        /usr/bin/python3 tests/web/test_readings.py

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

HERE = os.path.dirname(os.path.abspath(__file__))
MEASURE = os.path.join(HERE, "measure.js")
SEED = int(os.environ.get("PISTFIT_SEED", "26"))
RANDOM_BORES = 300

HEIGHTS = [1, 2, 3]
DIRECTIONS = ["thrust", "pin"]
KEYS = [f"{h}-{d}" for h in HEIGHTS for d in DIRECTIONS]
# Each page unit: the program's unit, how far its point moves, and which
# printed text (0 inches, 1 mm) it is compared by.
UNITS = {"in": ("in", 0, 0), "thou": ("in", 3, 0), "mm": ("mm", 0, 1), "um": ("mm", 3, 1)}
REPORT = re.compile(r"^Piston: (\S+) in\., Bore: (\S+) in\., Clearance: (\S+) in\.\n"
                    r" +\((\S+) mm\) +\((\S+) mm\)\t +\((\S+) mm\)\n$")


def native_program():
    path = os.environ.get("PISTFIT_NATIVE")
    if not path or not os.access(path, os.X_OK):
        raise AssertionError(f"the native program {path!r} is needed (set PISTFIT_NATIVE)")
    return path


def program_text(text, unit):
    shift = UNITS[unit][1]
    return text if shift == 0 else format(Decimal(text).scaleb(-shift), "f")


def native(bore, piston, unit):
    """{dimension: [in, mm]} of the native run -b BORE -p PISTON in UNIT."""
    args = (["-m"] if UNITS[unit][0] == "mm" else []) + ["-b", program_text(bore, unit), "-p", program_text(piston, unit)]
    done = subprocess.run(["pistfit", *args], executable=native_program(), capture_output=True)
    report = REPORT.match(done.stdout.decode())
    assert done.returncode == 0 and report, f"native run {args}: {done}"
    return {name: [report.group(1 + i), report.group(4 + i)] for i, name in enumerate(["piston", "bore", "clearance"])}


def measure_by_node(bores):
    node = shutil.which("node")
    if node is None:
        raise AssertionError("node is needed to run web/readings.js (Debian package nodejs)")
    done = subprocess.run([node, "--no-warnings", MEASURE], input=json.dumps(bores).encode(), capture_output=True)
    if done.returncode != 0:
        raise AssertionError("measure.js failed: " + done.stderr.decode("utf-8", "replace"))
    return json.loads(done.stdout)


# The reference ---------------------------------------------------------------

def usable(text):
    try:
        return Decimal(text) > 0
    except ArithmeticError:
        return False


def limit_verdict(printed, limit, limit_unit):
    if not limit or not usable(limit):
        return None
    _, shift, system = UNITS[limit_unit]
    return "over" if Decimal(printed[system]).scaleb(shift) > Decimal(limit) else "within"


def first_largest(items, system):
    """The first of the items whose printed[system] is the largest."""
    best = None
    for item in items:
        if best is None or Decimal(item["printed"][system]) > Decimal(best["printed"][system]):
            best = item
    return best


def reference(bore):
    readings, unit, rule, limits = bore["readings"], bore["unit"], bore["rule"], bore["limits"]
    system = UNITS[unit][2]
    # A reading the program does not read whole and above zero is not used.
    given = {key: native(readings[key], readings[key], unit)["bore"] for key in KEYS if usable(readings.get(key, ""))}
    tapers = []
    for direction in DIRECTIONS:
        top, bottom = f"1-{direction}", f"3-{direction}"
        if top in given and bottom in given:
            tapers.append({"direction": direction,
                           "printed": native(readings[top], readings[bottom], unit)["clearance"]})
    rounds = []
    for height in HEIGHTS:
        thrust, pin = f"{height}-thrust", f"{height}-pin"
        if thrust in given and pin in given:
            wide, narrow = (thrust, pin) if Decimal(given[thrust][system]) >= Decimal(given[pin][system]) else (pin, thrust)
            rounds.append({"height": height, "printed": native(readings[wide], readings[narrow], unit)["clearance"]})
    taper = first_largest(tapers, system)
    outofround = first_largest(rounds, system)
    for figure, limit in ((taper, limits["taper"]), (outofround, limits["outOfRound"])):
        if figure:
            figure["verdict"] = limit_verdict(figure["printed"], limit, limits["unit"])
    if rule == "largest":
        fitting = first_largest([{"key": k, "printed": p} for k, p in given.items()], system)
        fitting = fitting and fitting["key"]
    else:
        key = rule.split("-")[1] + "-thrust"
        fitting = key if key in given else None
    return {"given": given, "taper": taper, "outOfRound": outofround, "fitting": fitting}


def page_view(measured):
    def figure(f, where):
        return f and {where: f[where], "printed": f["printed"], "verdict": f["verdict"]}
    return {"given": {g["key"]: g["printed"] for g in measured["given"]},
            "taper": figure(measured["taper"], "direction"),
            "outOfRound": figure(measured["outOfRound"], "height"),
            "fitting": measured["fitting"] and measured["fitting"]["key"]}


def bore_of(readings, unit="mm", rule="largest", taper="", outofround="", limit_unit=None):
    return {"readings": readings, "unit": unit, "rule": rule,
            "limits": {"taper": taper, "outOfRound": outofround, "unit": limit_unit or unit}}


EDGES = [
    ("equal readings", bore_of({k: "101.600" for k in KEYS}, taper="0.01", outofround="0.01")),
    ("one direction only", bore_of({"1-thrust": "101.612", "2-thrust": "101.606", "3-thrust": "101.601"}, taper="0.011")),
    ("a single reading", bore_of({"2-pin": "101.604"}, rule="largest")),
    ("the bottom the wider", bore_of({"1-thrust": "101.600", "3-thrust": "101.610", "1-pin": "101.600", "3-pin": "101.605"})),
    ("in thou", bore_of({"1-thrust": "4001.5", "3-thrust": "4000.5", "1-pin": "4001.0", "3-pin": "4000.7"}, unit="thou",
                        taper="1", limit_unit="thou")),
    ("in µm", bore_of({"1-thrust": "101612", "1-pin": "101603", "3-thrust": "101601"}, unit="um", outofround="9",
                      limit_unit="um")),
    ("a limit exactly at the value", bore_of({"1-thrust": "101.612", "3-thrust": "101.601"}, taper="0.011")),
    ("limits in another unit", bore_of({"1-thrust": "4.0020", "3-thrust": "4.0005"}, unit="in", taper="0.04",
                                       limit_unit="mm")),
    ("a tie for the largest", bore_of({"1-pin": "101.610", "2-thrust": "101.610"})),
    ("a thrust rule with no reading there", bore_of({"1-pin": "101.610", "3-thrust": "101.600"}, rule="thrust-2")),
    ("a thrust rule", bore_of({"1-thrust": "101.610", "2-thrust": "101.615", "3-thrust": "101.600"}, rule="thrust-3")),
    ("a reading read in part", bore_of({"1-thrust": "101,612", "3-thrust": "101.601", "1-pin": "101.603"})),
]


def random_bore(rng):
    unit = rng.choice(list(UNITS))
    base = {"in": Decimal("4.0000"), "thou": Decimal("4000.0"), "mm": Decimal("101.600"), "um": Decimal("101600")}[unit]
    step = {"in": Decimal("0.0001"), "thou": Decimal("0.1"), "mm": Decimal("0.001"), "um": Decimal("1")}[unit]
    readings = {key: str(base + step * rng.randint(-15, 15)) for key in KEYS if rng.random() < 0.7}
    limit = lambda: rng.choice(["", str(step * rng.randint(1, 20))])
    return bore_of(readings, unit=unit, rule=rng.choice(["largest", "thrust-1", "thrust-2", "thrust-3"]),
                   taper=limit(), outofround=limit())


class AgainstTheReference(unittest.TestCase):
    def check(self, named):
        measured = measure_by_node([bore for _, bore in named])
        for (what, bore), page in zip(named, measured):
            with self.subTest(what=what):
                self.assertEqual(page_view(page), reference(bore), f"{what}: {json.dumps(bore)}")

    def test_edge_cases(self):
        self.check(EDGES)
        measured = measure_by_node([EDGES[-1][1]])[0]
        self.assertEqual([r["key"] for r in measured["refused"]], ["1-thrust"], "the reading read in part refused")

    def test_random_bores(self):
        rng = random.Random(SEED)
        self.check([(f"random bore {i} of seed {SEED}", random_bore(rng)) for i in range(RANDOM_BORES)])


if __name__ == "__main__":
    unittest.main(verbosity=2)
