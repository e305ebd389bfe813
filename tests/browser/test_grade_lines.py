#!/usr/bin/python3
"""Grade lines typed into the sheet as a user types them: lines parted by
commas, semicolons, blanks and a dash read, the row's words naming each
grade as typed, a refused line said with its words and, where there is one,
its fix's button, and the fix, pressed from the keyboard, giving the line
that reads."""

import urllib.parse

from selenium.common.exceptions import TimeoutException

import support
from support import By, Keys

# Bore 80.010 mm against 0.025-0.045 mm: 79.965-79.975 and 79.975-79.985
# fit wholly, 79.985-79.995 in part.
ADDRESS = urllib.parse.urlencode([
    ("units", "mm,mm,mm"), ("band-min", "0.025"), ("band-max", "0.045"), ("band-unit", "mm"), ("grades-unit", "mm"),
    ("cylinder", "C1"), ("piston", ""), ("bore", "80.010"), ("clearance", "")])


def problems(driver):
    """Each refused line as the page shows it: its words and its buttons' texts."""
    return driver.execute_script("""
        return [...document.querySelectorAll('#grades-problems li')].map((item) => ({
            text: item.textContent,
            buttons: [...item.querySelectorAll('button')].map((b) => b.textContent)}));""")


class GradeLines(support.PageTest):
    def wait_for(self, what, shown):
        """What the row and the refused lines show once they show SHOWN(row words, refused)."""
        seen = {}

        def settled(driver):
            seen["row"] = support.sheet_rows(driver)[0].find_element(By.CSS_SELECTOR, ".grades").text
            seen["refused"] = problems(driver)
            return shown(seen["row"], seen["refused"])
        try:
            support.WebDriverWait(self.driver, support.WAIT_SECONDS, support.POLL_SECONDS).until(settled)
        except TimeoutException:
            self.fail(f"{what}: the row says {seen.get('row')!r}, the refused lines {seen.get('refused')!r}")
        return seen

    def test_typed_lines_read_refused_and_fixed(self):
        self.open(ADDRESS)
        support.sheet_state(self.driver)
        box = self.driver.find_element(By.ID, "grades")
        box.click()
        typed = ["A, 79.965, 79.975", "b;79.975;79.985", "Std; 79,985;79,995", "D 79.980"]
        for line in typed:
            box.send_keys(line, Keys.ENTER)
        what = f"typed {typed!r}"
        seen = self.wait_for(what, lambda row, refused: row == "Grades A and b fit wholly." and len(refused) == 2)
        decimal_commas, one_size = seen["refused"]
        self.assertTrue(decimal_commas["text"].startswith("Line 3 of the grades, “Std; 79,985;79,995”, is not "
                                                          "used: its smallest piston, “79,985”, is not read whole"),
                        f"{what}: {decimal_commas}")
        self.assertIn("Write 79.995, with a point.", decimal_commas["text"], f"{what}: {decimal_commas}")
        self.assertEqual(decimal_commas["buttons"], ["Use Std; 79.985;79.995"],
                         f"{what}: the fix keeps the separators as typed")
        self.assertTrue(one_size["text"].startswith("Line 4 of the grades, “D 79.980”, is not used: "
                                                    "it has 2 parts, not 3; give the grade's name"),
                        f"{what}: {one_size}")
        self.assertEqual(one_size["buttons"], [], f"{what}: a line with one size has no fix")

        # The fix pressed from the keyboard: line 3 reads, as the fix wrote it.
        fix = self.driver.find_element(By.CSS_SELECTOR, "#grades-problems .fix")
        fix.send_keys(Keys.ENTER)
        seen = self.wait_for(f"{what}, line 3 fixed",
                             lambda row, refused: row == "Grades A and b fit wholly, grade Std in part."
                             and len(refused) == 1)
        self.assertEqual(box.get_property("value").split("\n")[:4],
                         ["A, 79.965, 79.975", "b;79.975;79.985", "Std; 79.985;79.995", "D 79.980"],
                         f"{what}: the fixed line in the box, the others as typed")
        self.assertTrue(seen["refused"][0]["text"].startswith("Line 4 of the grades"), f"{what}: {seen['refused']}")

        # The last line given its second size, after a dash: every line reads.
        box.send_keys(Keys.CONTROL, Keys.END)
        box.send_keys(Keys.BACKSPACE, "-79.990")
        self.wait_for(f"{what}, line 4 given its largest",
                      lambda row, refused: row == "Grades A and b fit wholly, grades Std and D in part."
                      and refused == [])
        self.assertNoScriptFaults(what)


if __name__ == "__main__":
    support.main()
