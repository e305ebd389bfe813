#!/usr/bin/python3
"""The maker's own definitions of taper and out-of-round: each rule chosen
from the keyboard or with the mouse, the row's figure and words worked out
by it (the native program's run of the readings it picks), the definitions
beside the figures following it, and the choice kept in the link and the
CSV."""

import csv
import io
import urllib.parse

import support
from selenium.common.exceptions import TimeoutException

from support import By, Keys

# In mm. By direction the thrust taper, 86.0250 less 86.0120, is the
# larger; of the largest readings, the top's is the pin's, 86.0180. By
# height the bottom's out-of-round is the largest; the smallest pin reading
# is the middle's.
READINGS = {"1-thrust": "86.0120", "1-pin": "86.0180", "2-thrust": "86.0200", "2-pin": "86.0140",
            "3-thrust": "86.0250", "3-pin": "86.0150"}
RULE_TITLES = {"taper-rule": {"direction": "Top against bottom in each direction",
                              "largest": "Larger top reading against larger bottom reading"},
               "out-of-round-rule": {"height": "Thrust against pin at each height",
                                     "largest": "Largest thrust reading against smallest pin reading"}}
DEFINITION_STARTS = {
    ("taper-rule", "direction"): "Taper is the difference between the bore at the top (1) and at the bottom (3), "
                                 "measured in the same direction",
    ("taper-rule", "largest"): "Taper is the difference between the larger of the two top (1) readings and the "
                               "larger of the two bottom (3) readings",
    ("out-of-round-rule", "height"): "Out-of-round is the difference between the thrust and the pin readings at "
                                     "one height",
    ("out-of-round-rule", "largest"): "Out-of-round is the difference between the largest thrust reading and the "
                                      "smallest pin reading",
}


def figure_of(bore, piston):
    """The size the native program prints of BORE less PISTON: [in, mm]."""
    return support.report_values(support.run_native(["-m", "-b", bore, "-p", piston])["out"])["clearance"]


def amount(printed):
    return f"{printed[1]} mm ({printed[0]} in.)"


def expected_words(taper_rule, round_rule):
    """The row's taper and out-of-round sentences under the two rules."""
    if taper_rule == "largest":
        taper = (f"Taper {amount(figure_of('86.0250', '86.0180'))}, the larger top reading less the larger bottom "
                 "reading: the bore is larger at the bottom than at the top (top 86.0180 mm, bottom 86.0250 mm).")
    else:
        taper = (f"Taper {amount(figure_of('86.0250', '86.0120'))}, in the thrust direction: the bore is larger at "
                 "the bottom than at the top (top 86.0120 mm, bottom 86.0250 mm).")
    if round_rule == "largest":
        out_of_round = (f"Out-of-round {amount(figure_of('86.0250', '86.0140'))}, the largest thrust reading less "
                        "the smallest pin reading: thrust 86.0250 mm (bottom), pin 86.0140 mm (middle).")
    else:
        out_of_round = (f"Out-of-round {amount(figure_of('86.0250', '86.0150'))}, at height 3 (bottom): thrust "
                        "86.0250 mm, pin 86.0150 mm.")
    return {"taper": taper, "outOfRound": out_of_round}


def shown_words(driver):
    return driver.execute_script("""
        const row = document.querySelector('#sheet tbody tr');
        return {taper: row.querySelector('.taper').textContent, outOfRound: row.querySelector('.out-of-round').textContent};""")


class Definitions(support.PageTest):
    def open_row(self, query="units=mm,mm,mm&piston=86.000&bore=&clearance="):
        self.open(query)
        support.type_readings(support.sheet_rows(self.driver)[0], READINGS)
        support.sheet_state(self.driver)

    def assert_rules(self, taper_rule, round_rule, what):
        """The row's words and the definitions under the two rules, once the row has run again."""
        want = expected_words(taper_rule, round_rule)
        try:
            support.WebDriverWait(self.driver, 10, support.POLL_SECONDS).until(lambda d: shown_words(d) == want)
        except TimeoutException:
            pass
        self.assertEqual(shown_words(self.driver), want, f"{what}: the row's words")
        definitions = self.driver.find_element(By.ID, "reading-definitions").text
        for setting, rule in (("taper-rule", taper_rule), ("out-of-round-rule", round_rule)):
            self.assertEqual(self.driver.find_element(By.ID, setting).get_property("value"), rule, f"{what}: #{setting}")
            for (other_setting, other_rule), start in DEFINITION_STARTS.items():
                if other_setting == setting:
                    self.assertEqual(start in definitions, other_rule == rule,
                                     f"{what}: {other_setting} {other_rule} in the definitions {definitions!r}")

    def test_each_rule_chosen_gives_its_figure_words_and_definition(self):
        self.open_row()
        self.assert_rules("direction", "height", "the default rules")
        # The keyboard: the next choice of the taper's list.
        self.driver.find_element(By.ID, "taper-rule").send_keys(Keys.ARROW_DOWN)
        self.assert_rules("largest", "height", "the taper's rule chosen from the keyboard")
        # The mouse: the out-of-round's option clicked.
        support.choose(self.driver, "out-of-round-rule", "largest")
        self.assert_rules("largest", "largest", "the out-of-round's rule chosen with the mouse")
        self.driver.find_element(By.ID, "taper-rule").send_keys(Keys.ARROW_UP)
        self.assert_rules("direction", "largest", "the taper's rule back to the default")
        self.assertNoScriptFaults("the rules chosen")

    def test_the_choices_kept_in_the_link_and_the_csv(self):
        self.open_row()
        support.choose(self.driver, "taper-rule", "largest")
        support.choose(self.driver, "out-of-round-rule", "largest")
        self.assert_rules("largest", "largest", "both rules chosen")
        address = urllib.parse.urlsplit(self.driver.current_url).query
        query = urllib.parse.parse_qs(address)
        self.assertEqual((query.get("taper-rule"), query.get("out-of-round-rule")), (["largest"], ["largest"]),
                         f"the rules in the address {address}")

        raw, _ = support.download(self, "sheet-csv")
        table = list(csv.reader(io.StringIO(raw.decode("utf-8-sig"), newline="")))
        lines = {line[0]: line[1:] for line in table if line and line[0] in ("Taper rule", "Out-of-round rule")}
        self.assertEqual(lines, {"Taper rule": [RULE_TITLES["taper-rule"]["largest"]],
                                 "Out-of-round rule": [RULE_TITLES["out-of-round-rule"]["largest"]]},
                         f"the CSV's set-up: {table[:24]}")

        self.open(address)
        support.sheet_state(self.driver)
        self.assert_rules("largest", "largest", f"reopened from the link {address}")
        # Back to the defaults, the link names the rules no more.
        support.choose(self.driver, "taper-rule", "direction")
        support.choose(self.driver, "out-of-round-rule", "height")
        self.assert_rules("direction", "height", "both rules back to the defaults")
        self.open(urllib.parse.urlsplit(self.driver.current_url).query)
        support.sheet_state(self.driver)
        self.assert_rules("direction", "height", "reopened from the link of the defaults")


if __name__ == "__main__":
    support.main()
