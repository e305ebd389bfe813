#!/usr/bin/python3
"""The program's bytes through the page: every run of the end-to-end table
through ?arg= links, the worked examples typed into the form (by Compute and
by Enter), and the one-file page opened from disk."""

import os

import support
from support import query


# The worked examples as a user fills the form: (case name, {field: (value,
# unit)}, the command line the page must show).
WORKED_EXAMPLES = [
    ("BoreFromPistonAndClearance",
     {"piston": ("3", "in"), "clearance": ("0.003", "in")}, "pistfit -p 3 -c 0.003"),
    ("ClearanceFromBoreAndPiston",
     {"bore": ("4", "in"), "piston": ("3.996", "in")}, "pistfit -p 3.996 -b 4"),
    ("PistonFromMillimetres",
     {"bore": ("76.2", "mm"), "clearance": ("0.05", "mm")}, "pistfit -m -b 76.2 -c 0.05"),
    ("UnitChangesBetweenValues",
     {"clearance": ("0.004", "in"), "bore": ("88.9", "mm")}, "pistfit -m -b 88.9 -i -c 0.004"),
    ("NegativeClearance",
     {"bore": ("3", "in"), "piston": ("3.01", "in")}, "pistfit -p 3.01 -b 3"),
    ("HalvesRoundAwayFromZero",
     {"piston": ("3", "in"), "clearance": ("0.03125", "in")}, "pistfit -p 3 -c 0.03125"),
]


class TableThroughTheAddress(support.PageTest):
    # The longest class of the file: in a browser of its own, beside the rest.
    apart = True

    def test_every_run_of_the_table(self):
        runs = 0
        for name, case in self.cases.items():
            if not case["args"]:
                continue  # An empty vector has no query string; the form's empty Compute covers it.
            with self.subTest(case=name, args=case["args"]):
                self.open(query(case["args"]))
                shown = support.page_result(self.driver)
                self.assertRun(f"?arg= {case['args']}", shown, case)
                self.assertNotIn(shown["answer"].strip(), ("", "Computing…"),
                                 f"?arg= {case['args']}: an answer")
                self.assertNoScriptFaults(f"?arg= {case['args']}")
                self.check_form_of_the_link(case)
                runs += 1
        self.assertGreater(runs, 30, "the table's runs")

    def check_form_of_the_link(self, case):
        """The form filled from a link gives the link's run when computed.
        A vector that gives an option twice is not one the page writes, and
        the form holds one value of each: it shows none."""
        what = f"?arg= {case['args']}"
        typed = support.form_texts(self.driver)
        if any(case["args"].count(option) > 1 for option in ("-p", "-b", "-c")):
            self.assertEqual(typed, {field: "" for field in support.FIELDS},
                             f"{what}: an option given twice leaves the form empty")
        if any(typed.values()):
            self.assertRun(f"{what}: Compute on the form as the link filled it {typed}",
                           support.compute_as_filled(self.driver), case)


class WorkedExamplesInTheForm(support.PageTest):
    def test_worked_examples(self):
        self.open()
        for number, (name, values, command) in enumerate(WORKED_EXAMPLES):
            by_enter = number % 2 == 1
            with self.subTest(case=name, by_enter=by_enter):
                shown = support.compute_form(self.driver, values, by_enter=by_enter)
                self.assertEqual(shown["command"], command, f"form {values}: the command")
                self.assertRun(f"form {values}", shown, self.cases[name])
                self.assertEqual(shown["notes"], ["", "", ""], f"form {values}: notes")
                for word in ("Piston", "Bore", "Clearance"):
                    self.assertIn(word, shown["drawing"], f"form {values}: the drawing names the {word}")
        self.assertNoScriptFaults("the worked examples")


class OneFilePage(support.PageTest):
    def test_from_disk(self):
        page = os.path.join(os.path.abspath(self.site), "pistfit.html")
        self.assertTrue(os.path.exists(page), page)
        for name in ("PistonFromMillimetres", "NegativeClearance", "UnknownOption", "ValueWithoutDigits"):
            case = self.cases[name]
            with self.subTest(case=name):
                self.driver.get(f"file://{page}?{query(case['args'])}")
                support.wait_ready(self.driver)
                shown = support.page_result(self.driver)
                self.assertRun(f"pistfit.html ?arg= {case['args']}", shown, case)
                self.assertEqual(shown["violations"], [], f"pistfit.html {case['args']}: policy violations")
                self.assertEqual(shown["errors"], [], f"pistfit.html {case['args']}: script errors")
        shown = support.compute_form(self.driver, {"bore": ("76.2", "mm"), "clearance": ("50", "um")})
        self.assertRun("pistfit.html form 76.2 mm, 50 µm", shown, self.cases["PistonFromMillimetres"])


if __name__ == "__main__":
    support.main()
