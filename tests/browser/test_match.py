#!/usr/bin/python3
"""Matching pistons to bores: the page's pairing must give the smallest
spread of the clearances the program prints, found here by trying every
pairing of small engines with the native program; unequal counts are
refused."""

import itertools
from decimal import Decimal

from selenium.common.exceptions import TimeoutException

import support
from support import By, Select, WebDriverWait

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

    def words_of_match(self):
        return set(line.strip() for line in self.driver.find_element(By.ID, "match-section").text.split("\n")
                   if line.strip())

    def test_unequal_counts_refused(self):
        sheet = [{"piston": "3", "clearance": "0.003"}]
        for bores, pistons in [(["4.001", "4.002", "4.003"], ["3.998", "3.999"]),
                               (["4.001", "4.002"], ["3.998", "3.999", "3.997"])]:
            what = f"{len(bores)} bores {bores}, {len(pistons)} pistons {pistons}"
            with self.subTest(what=what):
                self.open(support.sheet_address(sheet))
                before = [r["inputs"] for r in support.sheet_state(self.driver)]
                words = self.words_of_match()
                self.run_match(bores, pistons, "in")
                try:
                    WebDriverWait(self.driver, 10).until(lambda d: self.words_of_match() - words)
                except TimeoutException:
                    pass
                said = " ".join(self.words_of_match() - words)
                self.assertTrue(str(len(bores)) in said and str(len(pistons)) in said,
                                f"{what}: the page says the counts differ: {said!r}")
                after = [r["inputs"] for r in support.sheet_state(self.driver)]
                self.assertEqual(after, before, f"{what}: the sheet is left as it was")
                self.assertNoScriptFaults(what)


if __name__ == "__main__":
    support.main()
