"""web/grades.js against a reference of its own: for each grade the native
program's run of the bore with the grade's larger end (its tightest
clearance) and with its smaller (its loosest), the larger chosen by exact
decimals; the fit decided from those printed clearances with
decimal.Decimal; the bore-to card's sizes as the native program's runs
of the pairs the reference chose; grade lines built from their parts, each
parting and each way of writing a size, read or refused with the fix the
reference rebuilt from those parts; and the words of a row's grades, each
name as typed. Every printed value is also checked against the sum or
difference worked out in Decimal, to the printed places. On a table of edge
cases and on 300 random engines and texts, seeded (the seed is in each
failure's message).

    /usr/bin/python3 tests/web/test_grades.py

Needs node, PISTFIT_SITE (the built site) and PISTFIT_NATIVE (the native
program); ctest sets both.
"""

import json
import os
import random
import shutil
import subprocess
import unittest
from decimal import Decimal

from native_program import REPORT, native_program

HERE = os.path.dirname(os.path.abspath(__file__))
DRIVER = os.path.join(HERE, "grades_driver.js")
SEED = int(os.environ.get("PISTFIT_SEED", "2026"))

# Each unit: the program's unit system, the places its point moves to get
# there, and its size in millimetres.
UNITS = {
    "in": ("in", 0, Decimal("25.4")),
    "thou": ("in", 3, Decimal("0.0254")),
    "mm": ("mm", 0, Decimal(1)),
    "um": ("mm", 3, Decimal("0.001")),
}
NAMES = ("piston", "bore", "clearance")
# A printed value is the exact one to within half its last place, and a
# little more for the program's binary arithmetic.
PRINTED_WITHIN = Decimal("0.00006")



def run_native(args):
    """(stdout, stderr, status) of the native program run with ARGS behind element 0 "pistfit"."""
    done = subprocess.run(["pistfit", *args], executable=native_program(), capture_output=True)
    return done.stdout, done.stderr, done.returncode


def program_text(text, unit):
    """The value in its unit system's own unit, as plain decimal text."""
    return format(Decimal(text).scaleb(-UNITS[unit][1]), "f")


def arguments(values):
    """The argument vector of (letter, text, unit) triples."""
    args, system = [], "in"
    for letter, text, unit in values:
        wanted = UNITS[unit][0]
        if wanted != system:
            args.append("-m" if wanted == "mm" else "-i")
            system = wanted
        args += ["-" + letter, program_text(text, unit)]
    return args


def report(args):
    """{name: [in, mm]} of the native run of ARGS, or None without a report."""
    stdout, _, status = run_native(args)
    found = REPORT.fullmatch(stdout.decode("utf-8")) if status == 0 else None
    if found is None:
        return None
    return {name: [found.group(i + 1), found.group(i + 4)] for i, name in enumerate(NAMES)}


def in_mm(text, unit):
    return Decimal(text) * UNITS[unit][2]


def assert_printed_near(case, printed, exact_mm, what):
    """The printed [in, mm] is the exact value to its places."""
    inches, mm = Decimal(printed[0]), Decimal(printed[1])
    case.assertLessEqual(abs(mm - exact_mm), PRINTED_WITHIN, f"{what}: {printed} is not {exact_mm} mm")
    case.assertLessEqual(abs(inches - exact_mm / Decimal("25.4")), PRINTED_WITHIN,
                         f"{what}: {printed} is not {exact_mm} mm in inches")


def verdict(clearance, band):
    """within, tight, loose or wont-fit, from the printed texts."""
    system, places, _ = UNITS[band["unit"]]
    low, high = Decimal(band["min"]), Decimal(band["max"])
    if any(text.startswith("-") for text in clearance) and low >= 0:
        return "wont-fit"
    value = Decimal(clearance[0 if system == "in" else 1]).scaleb(places)
    if value < low:
        return "tight"
    if value > high:
        return "loose"
    return "within"


def expected_fit(tightest, loosest, band):
    tight, loose = verdict(tightest, band), verdict(loosest, band)
    if tight == "within" and loose == "within":
        return "whole"
    if loose in ("tight", "wont-fit") or tight == "loose":
        return "none"
    return "part"


def run_page(fits=(), cards=(), lines=(), words=()):
    """The page's answers to each list of cases, by grades_driver.js."""
    node = shutil.which("node")
    if node is None:
        raise AssertionError("node is needed to run the page's module (Debian package nodejs)")
    cases = {"fits": list(fits), "cards": list(cards), "lines": list(lines), "words": list(words)}
    done = subprocess.run([node, "--no-warnings", DRIVER], input=json.dumps(cases).encode(),
                          capture_output=True, check=True)
    return json.loads(done.stdout)


class Reference:
    """The checks of the page's answers, shared by the table and the random engines."""

    def check_same_run(self, page_args, reference_args, what):
        self.assertEqual(run_native(page_args), run_native(reference_args),
                         f"{what}: the page's run {page_args} is not the run {reference_args}")

    def check_fits(self, case, found, what):
        bore, unit, band = case["bore"], case["unit"], case["band"]
        if band is None:
            self.assertEqual(found, [], what)
            return
        self.assertEqual(len(found), len(case["grades"]), what)
        for grade, fit in zip(case["grades"], found):
            ends = sorted([grade["smallest"], grade["largest"]], key=Decimal)
            where = f"{what}, grade {grade}"
            for end, side, page_args in ((ends[1], "tightest", fit["args"][0]), (ends[0], "loosest", fit["args"][1])):
                args = arguments([("b", bore["text"], bore["unit"]), ("p", end, unit)])
                values = report(args)
                self.assertIsNotNone(values, f"{where}: {args}")
                self.assertEqual(fit[side], values["clearance"], f"{where}, {side}: {args}")
                self.check_same_run(page_args, args, where)
                assert_printed_near(self, values["clearance"], in_mm(bore["text"], bore["unit"]) - in_mm(end, unit),
                                    f"{where}, {side}")
            self.assertEqual(fit["fit"], expected_fit(fit["tightest"], fit["loosest"], band), where)
            self.assertEqual(fit["name"], grade["name"], where)

    def check_card(self, card, found, what):
        piston, target, allowance = card["piston"], card["target"], card["allowance"]
        sign = Decimal(target["text"]).compare(0)
        if sign > 0:
            args = arguments([("p", piston["text"], piston["unit"]), ("c", target["text"], target["unit"])])
            printed = "bore"
        elif sign < 0:
            args = arguments([("b", piston["text"], piston["unit"]), ("c", target["text"][1:], target["unit"])])
            printed = "piston"
        else:
            args = arguments([("p", piston["text"], piston["unit"]), ("b", piston["text"], piston["unit"])])
            printed = "bore"
        hone_to = report(args)[printed]
        exact = in_mm(piston["text"], piston["unit"]) + in_mm(target["text"], target["unit"])
        if exact <= 0:
            self.assertEqual([found["honeTo"], found["boreTo"]], [None, None], what)
            self.assertNotEqual(found["problem"], "", what)
            return
        self.assertEqual(found["honeTo"], hone_to, f"{what}: {args}")
        assert_printed_near(self, hone_to, exact, f"{what}, hone-to")
        self.check_same_run(found["args"][0], args, what)
        if allowance["text"] == "" or Decimal(allowance["text"]) == 0:
            self.assertEqual(found, {"honeTo": hone_to, "boreTo": hone_to, "args": found["args"][:1], "problem": ""},
                             what)
            return
        system = UNITS[piston["unit"]][0]
        hone_to_text = hone_to[0 if system == "in" else 1]
        bore_args = arguments([("b", hone_to_text, system), ("c", allowance["text"], allowance["unit"])])
        bore_to = report(bore_args)["piston"]
        self.assertEqual(found, {"honeTo": hone_to, "boreTo": bore_to, "args": found["args"], "problem": ""},
                         f"{what}: {bore_args}")
        self.assertEqual(len(found["args"]), 2, what)
        self.check_same_run(found["args"][1], bore_args, what)
        assert_printed_near(self, bore_to, in_mm(hone_to_text, system) - in_mm(allowance["text"], allowance["unit"]),
                            f"{what}, bore-to")

    def check_all(self, fits, cards, what):
        found = run_page(fits, cards)
        for i, (case, result) in enumerate(zip(fits, found["fits"])):
            self.check_fits(case, result, f"{what}: fits {i} {json.dumps(case)}")
        for i, (card, result) in enumerate(zip(cards, found["cards"])):
            self.check_card(card, result, f"{what}: card {i} {json.dumps(card)}")


def size(text, unit):
    return {"text": text, "unit": unit}


def band(low, high, unit):
    return {"min": low, "max": high, "unit": unit}


def grades(*pairs):
    return [{"name": str(i + 1), "line": i + 1, "smallest": s, "largest": l} for i, (s, l) in enumerate(pairs)]


EDGE_FITS = [
    # Ends exactly on the band's bounds, inside, across either bound, outside either side.
    {"bore": size("80.010", "mm"), "unit": "mm", "band": band("0.025", "0.045", "mm"),
     "grades": grades(("79.965", "79.985"), ("79.970", "79.980"), ("79.9649", "79.985"), ("79.980", "79.990"),
                      ("79.990", "80.000"), ("79.950", "79.960"), ("79.950", "80.000"), ("80.015", "80.020"))},
    {"bore": size("3", "in"), "unit": "thou", "band": band("1.0", "1.5", "thou"),
     "grades": grades(("2998.5", "2999.0"), ("2998.4", "2999.0"), ("2998.5", "2999.1"), ("2999.0", "2999.5"))},
    {"bore": size("3", "in"), "unit": "in", "band": band("25.4", "38.1", "um"),
     "grades": grades(("2.9985", "2.9990"), ("2.9984", "2.9990"))},
    {"bore": size("80010", "um"), "unit": "um", "band": band("25", "45", "um"),
     "grades": grades(("79965", "79985"), ("79966", "79986"))},
    # Bands of coated pistons, reaching below zero or wholly below it.
    {"bore": size("80", "mm"), "unit": "mm", "band": band("-0.010", "+0.010", "mm"),
     "grades": grades(("79.995", "80.005"), ("80.005", "80.015"), ("80.012", "80.015"), ("79.985", "79.995"))},
    {"bore": size("80", "mm"), "unit": "mm", "band": band("-0.010", "-0.002", "mm"),
     "grades": grades(("80.002", "80.010"), ("79.999", "80.005"))},
    {"bore": size("3", "in"), "unit": "in", "band": band("0", "1", "thou"),
     "grades": grades(("3.0000", "3.0001"), ("2.9990", "3.0000"), ("2.9989", "2.9995"))},
    {"bore": size("80", "mm"), "unit": "mm", "band": None, "grades": grades(("79.96", "79.97"))},
]

EDGE_CARDS = [
    # Across an inch, with no allowance, a zero one and one that crosses back.
    {"piston": size("0.9995", "in"), "target": size("1.5", "thou"), "allowance": size("", "thou")},
    {"piston": size("0.9995", "in"), "target": size("1.5", "thou"), "allowance": size("0", "thou")},
    {"piston": size("0.9995", "in"), "target": size("1.5", "thou"), "allowance": size("1.5", "thou")},
    {"piston": size("1.0005", "in"), "target": size("-1", "thou"), "allowance": size("", "in")},
    {"piston": size("25.390", "mm"), "target": size("15", "um"), "allowance": size("0.005", "mm")},
    {"piston": size("80", "mm"), "target": size("0", "um"), "allowance": size("10", "um")},
    {"piston": size("79.990", "mm"), "target": size("1.2", "thou"), "allowance": size("0.4", "thou")},
    {"piston": size("3.1492", "in"), "target": size("30", "um"), "allowance": size("0.01", "mm")},
    {"piston": size("80", "mm"), "target": size("-80", "mm"), "allowance": size("", "mm")},
]


def decimal_text(rng, low, high, places):
    """A plain decimal text between LOW and HIGH with PLACES decimals."""
    step = Decimal(1).scaleb(-places)
    count = int((Decimal(high) - Decimal(low)) / step)
    return format(Decimal(low) + step * rng.randint(0, count), "f")


def in_unit(mm, unit, places):
    """MM millimetres written in UNIT with PLACES decimals."""
    return format((mm / UNITS[unit][2]).quantize(Decimal(1).scaleb(-places)), "f")


PLACES = {"in": 4, "thou": 1, "mm": 3, "um": 1}


def random_engine(rng):
    """A bore, its grades and a band, in units chosen at random; some band
    bounds set on a grade's own printed clearance, some below zero."""
    bore_unit, grades_unit, band_unit = (rng.choice(list(UNITS)) for _ in range(3))
    bore_mm = Decimal(decimal_text(rng, "20", "130", 3))
    bore_text = in_unit(bore_mm, bore_unit, PLACES[bore_unit])
    width = Decimal(decimal_text(rng, "0.005", "0.015", 3))
    first = bore_mm - Decimal(decimal_text(rng, "-0.020", "0.080", 3))
    pairs = []
    for i in range(rng.randint(1, 4)):
        low = first - width * (i + 1)
        pairs.append((in_unit(low, grades_unit, PLACES[grades_unit]),
                      in_unit(low + width, grades_unit, PLACES[grades_unit])))
    coated = rng.random() < 0.2
    low_mm = Decimal(decimal_text(rng, "-0.020", "-0.001", 3) if coated else decimal_text(rng, "0.010", "0.040", 3))
    high_mm = low_mm + Decimal(decimal_text(rng, "0", "0.040", 3))
    chosen = band(in_unit(low_mm, band_unit, PLACES[band_unit]), in_unit(high_mm, band_unit, PLACES[band_unit]),
                  band_unit)
    if rng.random() < 0.3:
        # A bound exactly on a grade end's printed clearance, in the band's unit.
        end = rng.choice(rng.choice(pairs))
        printed = report(arguments([("b", bore_text, bore_unit), ("p", end, grades_unit)]))["clearance"]
        system, places, _ = UNITS[band_unit]
        on_end = format(Decimal(printed[0 if system == "in" else 1]).scaleb(places), "f")
        key = "min" if Decimal(on_end) <= Decimal(chosen["max"]) else "max"
        if key == "max" or Decimal(on_end) >= 0 or coated:
            chosen[key] = on_end
    return {"bore": size(bore_text, bore_unit), "unit": grades_unit, "band": chosen, "grades": grades(*pairs)}


def random_card(rng):
    piston_unit, target_unit, allowance_unit = (rng.choice(list(UNITS)) for _ in range(3))
    piston_mm = Decimal(decimal_text(rng, "20", "130", 3))
    target_mm = Decimal(decimal_text(rng, "-0.020", "0.080", 3)) if rng.random() < 0.9 else Decimal(0)
    allowance = "" if rng.random() < 0.2 else in_unit(Decimal(decimal_text(rng, "0", "0.030", 3)), allowance_unit,
                                                      PLACES[allowance_unit])
    return {"piston": size(in_unit(piston_mm, piston_unit, PLACES[piston_unit]), piston_unit),
            "target": size(in_unit(target_mm, target_unit, PLACES[target_unit]), target_unit),
            "allowance": size(allowance, allowance_unit)}


# Grade lines ------------------------------------------------------------------

NAME_CHARACTERS = "ABCSTDabcostd0123+."
# What may part a line's three parts, and what may part its two sizes too.
PARTINGS = (" ", "   ", "\t", " \t ", ", ", ",\t", " ,  ", ";", "; ", " ;", " ; ")
DASHES = ("-", " - ", "\u2013", " \u2013 ")


def written_size(rng, text):
    """TEXT as a user may write it: as it is, with an exponent, or with a
    decimal comma; and whether the program reads it whole."""
    if rng.random() < 0.2:
        value = Decimal(text)
        return format(value.scaleb(-value.as_tuple().exponent), "f") + "e" + str(value.as_tuple().exponent), True
    if rng.random() < 0.25 and "." in text:
        return text.replace(".", ","), False
    return text, True


def random_grade_line(rng, unit):
    """A grade line as its parts: name, parting, size, parting, size."""
    name = "".join(rng.choice(NAME_CHARACTERS) for _ in range(rng.randint(1, 4)))
    low = Decimal(decimal_text(rng, "20", "130", 3))
    sizes = [in_unit(low, unit, PLACES[unit]), in_unit(low + Decimal(decimal_text(rng, "0", "0.020", 3)), unit,
                                                        PLACES[unit])]
    if rng.random() < 0.2:
        sizes.reverse()
    (first, first_whole), (second, second_whole) = (written_size(rng, text) for text in sizes)
    return [name, rng.choice(PARTINGS), first, rng.choice(PARTINGS + DASHES), second], first_whole and second_whole


def expected_line(parts, whole, number):
    """("grade", the grade) or ("refused", its fix and the words its refusal
    must hold), from the parts the line was built of."""
    name, first_parting, first, second_parting, second = parts
    text = "".join(parts)
    start = f"Line {number} of the grades, \u201c{text}\u201d, is not used: "
    if not whole:
        # The fix writes points, and turns the sizes round where they need it.
        mended = sorted((size.replace(",", ".") for size in (first, second)), key=Decimal)
        said = [f"\u201c{size}\u201d, is not read whole" for size in (first, second) if "," in size]
        said += [f"Write {size.replace(',', '.')}, with a point." for size in (first, second) if "," in size]
        return "refused", {"line": number, "text": text, "start": start, "said": said,
                           "fix": name + first_parting + mended[0] + second_parting + mended[1]}
    if Decimal(first) > Decimal(second):
        return "refused", {"line": number, "text": text, "start": start,
                           "said": [f"its smallest piston, {first}, is larger than its largest, {second}."],
                           "fix": name + first_parting + second + second_parting + first}
    return "grade", {"name": name, "line": number, "smallest": first, "largest": second}


def random_grades_text(rng):
    """A text of grade lines, blank lines and line ends of both kinds
    between them, its unit, and what the reference expects of it."""
    unit = rng.choice(list(UNITS))
    lines, grades, refused = [], [], []
    for _ in range(rng.randint(1, 4)):
        if rng.random() < 0.2:
            lines.append(rng.choice(("", "  ", "\t")))
        parts, whole = random_grade_line(rng, unit)
        kind, expected = expected_line(parts, whole, len(lines) + 1)
        (grades if kind == "grade" else refused).append(expected)
        lines.append(rng.choice(("", " ", "\t")) + "".join(parts) + rng.choice(("", "  ")))
    return {"text": rng.choice(("\n", "\r\n")).join(lines), "unit": unit}, grades, refused


# The words of a row's grades, the reference's own.
def listed(names):
    return names[0] if len(names) == 1 else ", ".join(names[:-1]) + " and " + names[-1]


def grades_named(names, word):
    return word + ("" if len(names) == 1 else "s") + " " + listed(names)


def expected_words(fits):
    if not fits:
        return ""
    whole, part, unknown = ([f["name"] for f in fits if f["fit"] == fit] for fit in ("whole", "part", None))
    verb = lambda names: " fits" if len(names) == 1 else " fit"
    if whole and part:
        words = grades_named(whole, "Grade") + verb(whole) + " wholly, " + grades_named(part, "grade") + " in part."
    elif whole:
        words = grades_named(whole, "Grade") + verb(whole) + " wholly."
    elif part:
        words = "No grade fits wholly; " + grades_named(part, "grade") + verb(part) + " in part."
    else:
        words = "No grade fits the band."
    if unknown:
        words += " The fit of " + grades_named(unknown, "grade") + " could not be worked out."
    return words


def random_fits(rng):
    names, count = set(), rng.randint(0, 5)
    while len(names) < count:
        names.add("".join(rng.choice(NAME_CHARACTERS) for _ in range(rng.randint(1, 3))))
    return [{"name": name, "fit": rng.choice(("whole", "part", "none", None))} for name in sorted(names)]


class GradeLinesAgainstTheReference(unittest.TestCase):
    def test_random_texts(self):
        rng = random.Random(SEED)
        texts = [random_grades_text(rng) for _ in range(300)]
        found = run_page(lines=[given for given, _, _ in texts])["lines"]
        fixes = []
        for (given, grades, refused), read in zip(texts, found):
            what = f"seed {SEED} (PISTFIT_SEED={SEED} to repeat): {json.dumps(given)}"
            self.assertEqual(read["grades"], grades, what)
            self.assertEqual([(r["line"], r["text"], r["fix"]) for r in read["refused"]],
                             [(r["line"], r["text"], r["fix"]) for r in refused], what)
            for expected, shown in zip(refused, read["refused"]):
                self.assertTrue(shown["words"].startswith(expected["start"]), f"{what}: {shown['words']}")
                for said in expected["said"]:
                    self.assertIn(said, shown["words"], what)
                fixes.append(({"text": expected["fix"], "unit": given["unit"]}, expected["fix"], what))
        # Each fix gives a line that reads.
        for (given, fix, what), read in zip(fixes, run_page(lines=[given for given, _, _ in fixes])["lines"]):
            self.assertEqual([read["refused"], len(read["grades"])], [[], 1], f"{what}: the fix {fix!r}")

    def test_names_as_typed_in_the_words(self):
        rng = random.Random(SEED)
        cases = [random_fits(rng) for _ in range(300)]
        for fits, words in zip(cases, run_page(words=cases)["words"]):
            self.assertEqual(words, expected_words(fits), f"seed {SEED}: {json.dumps(fits)}")


class GradesAgainstTheReference(Reference, unittest.TestCase):
    def test_edge_cases(self):
        self.check_all(EDGE_FITS, EDGE_CARDS, "edge cases")

    def test_random_engines(self):
        rng = random.Random(SEED)
        fits = [random_engine(rng) for _ in range(300)]
        cards = [random_card(rng) for _ in range(300)]
        self.check_all(fits, cards, f"random engines of seed {SEED} (PISTFIT_SEED={SEED} to repeat)")


if __name__ == "__main__":
    unittest.main()
