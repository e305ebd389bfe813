#!/usr/bin/python3
"""Matching pistons to bores: the page's pairing must give the smallest
spread of the clearances the program prints, found here by trying every
pairing of small engines with the native program; unequal counts are
refused."""

import itertools
from decimal import Decimal

import support
from support import By, Select

# (bores, pistons) in inches, one text a line as a user pastes them.
ENGINES = [
    (["4.0010", "4.0030", "4.0000", "4.0020"], ["3.9990", "3.9975", "3.9985", "3.9980"]),
    (["3.5005", "3.5015", "3.5010"], ["3.4980", "3.4990", "3.4985"]),
    (["76.21", "76.23", "76.20", "76.22", "76.205"], ["76.15", "76.17", "76.16", "76.18", "76.14"]),
]


def clearance_of(bore, piston, unit):
    flag = ["-m"] if unit == "mm" else []
    printed = support.report_values(support.run_native(flag + ["-b", bore, "-p", piston])["out"])
    return Decimal(printed["clearance"][1 if unit == "mm" else 0])


def smallest_spread(bores, pistons, unit):
    table = {(b, p): clearance_of(bores[b], pistons[p], unit)
             for b in range(len(bores)) for p in range(len(pistons))}
    spreads = []
    for order in itertools.permutations(range(len(pistons))):
        found = [table[b, p] for b, p in enumerate(order)]
        spreads.append(max(found) - min(found))
    return min(spreads), table


class MatchPistonsToBores(support.PageTest):
    def run_match(self, bores, pistons, unit):
        for element_id, values in (("match-bores", bores), ("match-pistons", pistons)):
            box = self.driver.find_element(By.ID, element_id)
            box.clear()
            box.send_keys("\n".join(values))
        Select(self.driver.find_element(By.ID, "match-unit")).select_by_value(unit)
        self.driver.find_element(By.ID, "match-run").click()

    def test_against_every_pairing(self):
        self.open()
        for bores, pistons in ENGINES:
            unit = "mm" if bores[0].startswith("76") else "in"
            what = f"bores {bores}, pistons {pistons} in {unit}"
            with self.subTest(what=what):
                self.run_match(bores, pistons, unit)
                rows = support.sheet_state(self.driver)
                self.assertEqual(len(rows), len(bores), f"{what}: rows")
                best, table = smallest_spread(bores, pistons, unit)
                used = []
                for number, (row, bore) in enumerate(zip(rows, bores), 1):
                    self.assertEqual(row["inputs"]["bore"], bore, f"{what}: cylinder {number} is bore {number}")
                    piston = row["inputs"]["piston"]
                    self.assertIn(piston, pistons, f"{what}: cylinder {number}'s piston")
                    used.append(pistons.index(piston))
                    native = support.run_native((["-m"] if unit == "mm" else []) + ["-b", bore, "-p", piston])
                    self.assertEqual((row["report"], row["message"], row["status"]),
                                     (native["out"], native["err"], str(native["status"])),
                                     f"{what}: cylinder {number}'s run")
                self.assertEqual(sorted(used), list(range(len(pistons))), f"{what}: each piston once")
                found = [table[b, p] for b, p in enumerate(used)]
                self.assertEqual(max(found) - min(found), best, f"{what}: the spread of the pairing {used}")

    def test_unequal_counts_refused(self):
        self.open(support.sheet_address([{"piston": "3", "clearance": "0.003"}]))
        before = [r["inputs"] for r in support.sheet_state(self.driver)]
        self.run_match(["4.001", "4.002", "4.003"], ["3.998", "3.999"], "in")
        words = self.driver.execute_script("return document.body.innerText")
        after = [r["inputs"] for r in support.sheet_state(self.driver)]
        self.assertEqual(after, before, "3 bores, 2 pistons: the sheet is left as it was")
        self.assertTrue("3" in words and "2" in words and ("same" in words.lower() or "equal" in words.lower()),
                        "3 bores, 2 pistons: the page says the counts differ")


if __name__ == "__main__":
    support.main()
