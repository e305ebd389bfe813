#!/usr/bin/python3
"""Links and records read back whole: each thing a link holds that the
engine does not take is named in the link's note, a link of none of the
page's keys opens what a plain visit opens, an address past 8 KB is said
to be long, a line break in a field of one line is a space, and a long
row note comes back whole after a reload."""

import urllib.parse

from selenium.common.exceptions import TimeoutException

import support
from support import By, Keys, WebDriverWait

LONG_WORDS = ("This engine's link is longer than 8 KB, and some servers, browsers and messages refuse or cut "
              "a link that long: a backup file or the CSV carries the engine whole.")

# Links as a user may get them, the link's note each opens with, exactly,
# and the values it then shows by element id (a field's value, or the
# text of an element of words).
LINKS = [
    ("engine=V8&engine=V6&cylinder=1&piston=3",
     "The link gives “engine” more than once; the first value is used, the others were left out.",
     {"engine": "V8"}),
    ("cylinder=1&piston=3&r2-1t=3.001&r5-2p=3.002",
     "The link gives readings for cylinders 2 and 5 but holds 1 cylinder; those readings were left out.",
     {}),
    ("band-min=0.5&sheet-band-max=1.5&band-unit=thou",
     "The link gives the band partly in the keys of older links (“sheet-band-max”) and partly in today's; "
     "they are read together, as one band.",
     {"band-min": "0.5", "band-max": "1.5", "sheet-band-min": "0.5", "sheet-band-max": "1.5"}),
    ("engine=V8&utm_source=mail&fbclid=2",
     "The link's “utm_source” and “fbclid” are no keys of the page's; they were left out.",
     {"engine": "V8"}),
    ("engine=V8%0D%0AV6&note=two%0Alines",
     "The link's “engine” held line breaks, which a field of one line cannot show; each break is a space now.",
     {"engine": "V8 V6"}),
    # A band given by its maximum alone is read, and said to be unusable.
    ("band-max=3&band-unit=thou", "",
     {"band-min": "", "band-max": "3", "sheet-band-max": "3", "band-unit": "thou",
      "band-problem": "The band is not used: give its minimum and maximum as plain numbers, such as 0.0025."}),
    ("engine=V8&fit-rule=thrust-4",
     "The link's “fit-rule” “thrust-4” is none of the page's choices (largest, thrust-1, thrust-2, thrust-3); "
     "“largest” is used instead.",
     {"engine": "V8", "fit-rule": "largest"}),
    ("engine=V8&engine=V6&utm_source=mail",
     "The link gives “engine” more than once; the first value is used, the others were left out. "
     "The link's “utm_source” is no key of the page's; it was left out.",
     {"engine": "V8"}),
]


def link_note(driver):
    return driver.find_element(By.ID, "link-note").text


def value_of(driver, element_id):
    return driver.execute_script("""
        const element = document.getElementById(arguments[0]);
        return 'value' in element ? element.value : element.textContent;""", element_id)


def row_note(driver):
    return support.sheet_rows(driver)[0].find_element(By.NAME, "row-note")


def wait_for_note(driver, words):
    """The link's note once it says WORDS, or as it stands when it never
    does, for the failure to show."""
    try:
        WebDriverWait(driver, support.WAIT_SECONDS, support.POLL_SECONDS).until(lambda d: link_note(d) == words)
    except TimeoutException:
        pass
    return link_note(driver)


class LinkNote(support.PageTest):
    def test_each_thing_a_link_drops_is_named(self):
        for query, note, shown in LINKS:
            self.open(query)
            self.assertEqual(link_note(self.driver), note, f"the note of ?{query}")
            for element_id, value in shown.items():
                self.assertEqual(value_of(self.driver, element_id), value, f"?{query}: #{element_id}")
            self.assertNoScriptFaults(f"?{query}")

    def test_a_link_of_no_key_of_the_pages_opens_what_a_plain_visit_opens(self):
        self.open("engine=V8&cylinder=1&piston=3")
        self.assertEqual(value_of(self.driver, "engine"), "V8", "the engine opened, and kept")
        self.open("utm_source=mail", keep_storage=True)
        self.assertEqual((value_of(self.driver, "engine"), link_note(self.driver)), ("V8", ""),
                         "?utm_source=mail: the engine kept, with no note")
        self.assertEqual(support.sheet_state(self.driver)[0]["inputs"]["piston"], "3", "?utm_source=mail: its row")
        self.open("", keep_storage=True)
        self.assertEqual(value_of(self.driver, "engine"), "V8", "a plain visit: the same engine")


class LongLinks(support.PageTest):
    def test_an_address_past_8_kb_is_said_to_be_long(self):
        # 9,000 characters of note, each one byte in the address.
        query = urllib.parse.urlencode([("cylinder", "1"), ("piston", "3"), ("row-note", "n" * 9000)])
        self.open(query)
        self.assertEqual(link_note(self.driver), LONG_WORDS, "a 9 KB link opened")
        self.assertEqual(row_note(self.driver).get_attribute("value"), "n" * 9000, "its note whole")

        # Typed past 8 KB, and back under it: each "ø" is six bytes there.
        self.open("cylinder=1&piston=3")
        self.assertEqual(link_note(self.driver), "", "a short link")
        row_note(self.driver).send_keys("ø" * 1400)
        self.assertEqual(wait_for_note(self.driver, LONG_WORDS), LONG_WORDS, "typed past 8 KB")
        self.assertGreater(len(self.driver.current_url), 8 * 1024, "the address written")
        row_note(self.driver).send_keys(Keys.CONTROL, "a")
        row_note(self.driver).send_keys(Keys.DELETE)
        self.assertEqual(wait_for_note(self.driver, ""), "", "the note cleared: the address short again")

    def test_8_kb_is_the_most_that_is_not_long(self):
        for length, words in ((8 * 1024, ""), (8 * 1024 + 1, LONG_WORDS)):
            start = f"{self.origin}/index.html?cylinder=1&piston=3&row-note="
            self.open("cylinder=1&piston=3&row-note=" + "n" * (length - len(start)))
            self.assertEqual((len(self.driver.current_url), link_note(self.driver)), (length, words),
                             f"an address of {length} characters")

    def test_the_long_words_follow_what_the_link_dropped(self):
        query = "utm_source=mail&" + urllib.parse.urlencode([("cylinder", "1"), ("row-note", "n" * 9000)])
        self.open(query)
        self.assertEqual(link_note(self.driver),
                         "The link's “utm_source” is no key of the page's; it was left out. " + LONG_WORDS,
                         "a long link with a key not the page's")
        support.fill_sheet(self.driver, [{"piston": "3"}])
        WebDriverWait(self.driver, support.WAIT_SECONDS, support.POLL_SECONDS).until(
            lambda d: "piston=3" in d.current_url)
        self.assertEqual(link_note(self.driver),
                         "The link's “utm_source” is no key of the page's; it was left out. " + LONG_WORDS,
                         "typed into, the address written: the words once, after the rest")


class WholeAfterReload(support.PageTest):
    def test_a_long_row_note_survives_a_reload(self):
        note = ("Scored at the top of the thrust side, ø 0.02; " * 110)[:5000]
        self.open()
        support.fill_sheet(self.driver, [{"piston": "3", "clearance": "0.003"}])
        row_note(self.driver).send_keys(note)
        row_note(self.driver).send_keys(Keys.TAB)
        self.assertEqual(row_note(self.driver).get_attribute("value"), note, "typed")
        self.driver.refresh()
        support.wait_ready(self.driver)
        self.assertEqual(row_note(self.driver).get_attribute("value"), note, "after a reload")
        self.open("", keep_storage=True)
        self.assertEqual(row_note(self.driver).get_attribute("value"), note, "a visit later, from storage")


if __name__ == "__main__":
    support.main()
