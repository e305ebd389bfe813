#!/usr/bin/python3
"""thou and µm: the program gets the typed text with its decimal point moved
(checked against native runs of the value in inches or mm, at the shift's
edges), results come back in the unit chosen, links and storage keep the
units, and names that are not the page's units are refused."""

import support
from support import By, Select

# The old command lines, kept: what the page gives the program for thou and µm.
COMMANDS = [
    ({"piston": ("3", "in"), "clearance": ("3", "thou")}, "pistfit -p 3 -c 0.003", "BoreFromPistonAndClearance"),
    ({"bore": ("76200", "um"), "clearance": ("50", "um")}, "pistfit -m -b 76.200 -c 0.050", "PistonFromMillimetres"),
    ({"bore": ("4000", "thou"), "piston": (".3996e1", "in")}, "pistfit -p .3996e1 -b 4.000",
     "ClearanceFromBoreAndPiston"),
    # The point moved to the front gets its zero; what the program ignores
    # goes to it as typed.
    ({"piston": ("3", "in"), "clearance": ("500", "um")}, "pistfit -p 3 -m -c 0.500", None),
    ({"piston": ("3", "in"), "clearance": ("2.5x", "thou")}, "pistfit -p 3 -c 0.0025x", None),
]

# Clearance texts at the edges of the point's move; (text, what the program
# must read it as, in inches or mm; None: the text as typed).
SHIFTS = [("0.5", "0.0005"), (".5", "0.0005"), ("5.", "0.005"), ("5", "0.005"), ("1e-3", "0.000001"),
          ("1000", "1"), ("25e1", "0.25"), ("0.0001", "0.0000001"), ("-2", "-0.002"), ("2.5x", "0.0025"),
          ("abc", None), (".", None), ("-", None), ("0", None)]


class PointMoved(support.PageTest):
    # The longest class of the file: in a browser of its own, beside the rest.
    apart = True

    def test_commands(self):
        self.open()
        for values, command, name in COMMANDS:
            with self.subTest(values=values):
                shown = support.compute_form(self.driver, values)
                self.assertEqual(shown["command"], command, f"{values}: the command")
                if name:
                    self.assertRun(f"{values}", shown, self.cases[name])

    def test_shift_edges_against_the_native_program(self):
        self.open()
        for unit, given in (("thou", ("piston", "3", "in")), ("um", ("piston", "76.2", "mm"))):
            for text, read in SHIFTS:
                values = {given[0]: given[1:], "clearance": (text, unit)}
                what = f"clearance {text!r} in {unit} with {given[0]} {given[1]} {given[2]}"
                with self.subTest(what=what):
                    shown = support.compute_form(self.driver, values)
                    native_args = ["-m"] if given[2] == "mm" else []
                    native_args += ["-p", given[1], "-c", text if read is None else read]
                    self.assertRun(what, shown, support.run_native(native_args))
                    if read is None and text not in ("0",):
                        self.assertIn(text, shown["notes"][2], f"{what}: the note names the text")
                        self.assertIn(f"-c {text}", shown["command"], f"{what}: the text goes as typed")


class ResultsInTheUsersUnit(support.PageTest):
    def test_given_and_computed_values_in_their_units(self):
        self.open()
        shown = support.compute_form(self.driver, {"piston": ("3", "in"), "clearance": ("2.5", "thou")})
        others = shown["others"]
        self.assertIn("2.5 thou", others, "clearance 2.5 thou: it comes back in thou")
        self.assertLess(others.index("2.5 thou"), others.index("0.0025 in."), "clearance 2.5 thou: thou first")
        self.assertIn("0.0635 mm", others, "clearance 2.5 thou: and in mm as printed")

        Select(self.driver.find_element(By.ID, "bore-unit")).select_by_value("um")
        shown = support.compute_form(self.driver, {"piston": ("76.2", "mm"), "clearance": ("50", "um")})
        answer = shown["answer"]
        self.assertIn("76250.0", answer, "bore computed in µm: shown in µm")
        self.assertLess(answer.index("76250.0"), answer.index("76.2500 mm"), "bore in µm: µm first")
        self.assertIn("3.0020 in.", answer, "bore in µm: and in inches as printed")

    def test_a_link_reopens_in_the_units_typed(self):
        self.open()
        Select(self.driver.find_element(By.ID, "bore-unit")).select_by_value("in")
        support.compute_form(self.driver, {"piston": ("3", "in"), "clearance": ("2.5", "thou")})
        address = self.driver.current_url
        self.driver.execute_script("localStorage.clear()")
        self.driver.get(address)
        support.wait_ready(self.driver)
        shown = support.page_result(self.driver)
        self.assertEqual(support.selected_unit(self.driver, "clearance-unit"), "thou", f"{address}: the unit")
        self.assertEqual(self.driver.find_element(By.ID, "clearance").get_property("value"), "2.5",
                         f"{address}: the text")
        self.assertIn("2.5 thou", shown["others"], f"{address}: the clearance in thou")
        self.assertRun(address, shown, self.cases["BoreFromPistonAndClearance"] | {
            "out": support.run_native(["-p", "3", "-c", "0.0025"])["out"]})

    def test_units_remembered(self):
        self.open()
        support.fill_form(self.driver, {"piston": ("", "thou"), "bore": ("", "um"), "clearance": ("", "mm")})
        self.open(keep_storage=True)
        units = [support.selected_unit(self.driver, f + "-unit") for f in support.FIELDS]
        self.assertEqual(units, ["thou", "um", "mm"], "units remembered")
        support.fill_form(self.driver, {f: ("", "in") for f in support.FIELDS})


UNIT_IDS = ["piston-unit", "bore-unit", "clearance-unit",
            "sheet-piston-unit", "sheet-bore-unit", "sheet-clearance-unit"]


class HostileNames(support.PageTest):
    def selects(self):
        return {i: support.selected_unit(self.driver, i) for i in UNIT_IDS}

    def assertUnitsValid(self, what):
        for element_id, unit in self.selects().items():
            self.assertIn(unit, support.UNITS, f"{what}: #{element_id}")

    def test_names_from_the_address(self):
        for names in ("toString,constructor,__proto__", "hasOwnProperty,valueOf,isPrototypeOf"):
            address = f"units={names}&piston=3&bore=&clearance=0.003"
            with self.subTest(address=address):
                self.driver.execute_script("localStorage.clear()")
                self.open(address)
                self.assertUnitsValid(address)
                rows = support.compute_sheet(self.driver)
                self.assertEqual(rows[0]["status"], "0", f"{address}: the row runs")
                self.assertNoScriptFaults(address)

    def test_names_from_storage(self):
        self.open()
        support.fill_form(self.driver, {"piston": ("", "thou"), "bore": ("", "mm")})
        poisoned = self.driver.execute_script("""
            const keys = [];
            for (let i = 0; i < localStorage.length; i++) keys.push(localStorage.key(i));
            for (const key of keys) {
                let value;
                try { value = JSON.parse(localStorage.getItem(key)); } catch (e) { continue; }
                if (value === null || typeof value !== 'object') continue;
                for (const name of Object.keys(value)) value[name] = 'toString';
                value.piston = 'toString';
                value.bore = '__proto__';
                localStorage.setItem(key, JSON.stringify(value));
            }
            return keys;""")
        self.assertTrue(poisoned, "the page keeps its units in localStorage")
        self.open()
        self.assertUnitsValid(f"localStorage {poisoned} poisoned")
        shown = support.compute_form(self.driver, {"piston": ("3", "in"), "clearance": ("0.003", "in")})
        self.assertRun("after poisoned storage", shown, self.cases["BoreFromPistonAndClearance"])
        self.assertNoScriptFaults("after poisoned storage")


if __name__ == "__main__":
    support.main()
