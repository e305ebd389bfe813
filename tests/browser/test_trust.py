#!/usr/bin/python3
"""A value the program reads only in part: the answer says so first, in a
look of its own rather than the look of a sound answer; where the fix is a
text edit the page offers it and runs again; a thousands separator is named
as one."""

import support
from support import By

SOUND = {"bore": ("76.2", "mm"), "clearance": ("0.05", "mm")}

# (values, the read value the answer must say before the result, the
# computed piston's inches text).
MISREAD = [
    ({"bore": ("76,2", "mm"), "clearance": ("0.05", "mm")}, "76", "2.9902 in."),
    ({"bore": ("4 1/8", "in"), "clearance": ("0.003", "in")}, "4", "3.9970 in."),
    ({"bore": ('3"', "in"), "clearance": ("0.003", "in")}, "3", "2.9970 in."),
]


class MisreadValues(support.PageTest):
    def test_the_warning_comes_first_and_looks_different(self):
        self.open()
        support.compute_form(self.driver, SOUND)
        sound_look = support.look_of(self.driver, "answer")
        for values, read, result in MISREAD:
            with self.subTest(values=values):
                shown = support.compute_form(self.driver, values)
                answer = shown["answer"]
                self.assertIn(result, answer, f"{values}: the result")
                self.assertIn(values["bore"][0], answer, f"{values}: the text typed is quoted")
                self.assertLess(answer.index(read), answer.index(result),
                                f"{values}: the value read, {read}, is said before the result")
                self.assertNotEqual(support.look_of(self.driver, "answer"), sound_look,
                                    f"{values}: the answer does not look like a sound one")
        shown = support.compute_form(self.driver, SOUND)
        self.assertEqual(support.look_of(self.driver, "answer"), sound_look, "76.2 mm again: a sound look")
        self.assertEqual(shown["fixes"], [], "76.2 mm: no fix offered")

    def test_the_fix_writes_the_point_and_runs_again(self):
        self.open()
        shown = support.compute_form(self.driver, MISREAD[0][0])
        self.assertTrue(any("76.2" in fix for fix in shown["fixes"]), f"76,2 mm: a fix to 76.2: {shown['fixes']}")
        support.clear_status(self.driver)
        fix = [b for b in self.driver.find_elements(By.CSS_SELECTOR, ".fix") if b.is_displayed()][0]
        fix.click()
        shown = support.page_result(self.driver)
        self.assertEqual(self.driver.find_element(By.ID, "bore").get_property("value"), "76.2",
                         "76,2 mm fixed: the field")
        self.assertEqual(shown["command"], "pistfit -m -b 76.2 -c 0.05", "76,2 mm fixed: the command")
        self.assertRun("76,2 mm fixed", shown, self.cases["PistonFromMillimetres"])
        self.assertEqual(shown["fixes"], [], "76,2 mm fixed: no fix left")

    def test_a_thousands_separator_is_named(self):
        self.open()
        shown = support.compute_form(self.driver, {"piston": ("3", "in"), "bore": ("1,000.5", "in")})
        self.assertIn("thousand", (shown["notes"][1] + " " + shown["answer"]).lower(),
                      "1,000.5: a thousands separator is named")
        self.assertNotIn("1.000", shown["notes"][1], "1,000.5: no 1.000 proposed")
        self.assertFalse(any("1.000" in fix for fix in shown["fixes"]), f"1,000.5: fixes {shown['fixes']}")


if __name__ == "__main__":
    support.main()
