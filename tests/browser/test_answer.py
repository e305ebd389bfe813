#!/usr/bin/python3
"""The answer as a user reads it: in view after a link, Compute or Enter on
a phone and a desktop; the notes under fields the program reads in part; why
a run gave no result; results beyond the program's numbers, in the form and
on the sheet; the words of a piston that will not go in; and the bench's
words rather than a programmer's."""

import support
from support import By, Keys, WebDriverWait, query

# The error line's reasons: (the case, a key fact of what the page says).
REASONS = [
    ("AllThreeValues", "three"),
    ("OneValue", "one"),
    ("ValueWithoutDigits", "abc"),
    ("NegativeValue", "below zero"),
]

# What the page's visible words never say outside the details.
PROGRAMMER_WORDS = ("standard output", "standard error", "stdout", "stderr", "exit status",
                    "what the program wrote", "argument vector")


PHONE_SIDEWAYS = {"width": 640, "height": 360, "deviceScaleFactor": 2, "mobile": True}

ANSWER_IN_VIEW = """
    const box = document.getElementById('answer').getBoundingClientRect();
    return box.top >= 0 && box.bottom <= window.innerHeight;"""


class AnswerInView(support.PageTest):
    VALUES = {"bore": ("76.2", "mm"), "clearance": ("0.05", "mm"), "piston": ("", "in")}
    COMMA_VALUES = {"bore": ("76,2", "mm"), "clearance": ("0.05", "mm"), "piston": ("", "in")}

    def test_answer_in_view_after_link_compute_and_enter(self):
        sizes = dict(support.SIZES, small_phone=support.SMALL_PHONE)
        for size_name, size in sizes.items():
            support.resize(self.driver, size)
            self.open(query(["-m", "-b", "76.2", "-c", "0.05"]))
            runs = [("link", support.page_result(self.driver))]
            self.open()
            runs.append(("Compute", support.compute_form(self.driver, self.VALUES)))
            runs.append(("Enter", support.compute_form(self.driver, self.VALUES, by_enter=True)))
            for how, shown in runs:
                what = f"{size_name}, {how}, -m -b 76.2 -c 0.05"
                with self.subTest(what=what):
                    self.assertRun(what, shown, self.cases["PistonFromMillimetres"])
                    answer = shown["answer"]
                    self.assertIn("iston", answer, f"{what}: the answer names the piston")
                    self.assertIn("2.9980 in.", answer, what)
                    self.assertIn("76.1500 mm", answer, what)
                    self.assertTrue(shown["answerInView"], f"{what}: the answer is in view")
                    others = shown["others"]
                    for text in ("3.0000 in.", "76.2000 mm", "0.0020 in.", "0.0500 mm"):
                        self.assertIn(text, others, f"{what}: the given values follow")
                    self.assertLess(others.index("Bore"), others.index("Clearance"), f"{what}: bore first")
            # The report scrolls sideways where it is wider than the screen,
            # and takes the keyboard's focus.
            tab_index = self.driver.execute_script("return document.getElementById('stdout').tabIndex")
            self.assertEqual(tab_index, 0, f"{size_name}: the report can be scrolled by keyboard")


    # Where the answer starts out of view when a run is asked for: (size,
    # the values, the element scrolled to the screen's top or None for the
    # page's top, Enter in the piston field or a click on Compute). On a
    # small phone the note under 76,2 pushes the answer below the fold; a
    # phone held sideways has the fold above it; on a desktop scrolled to the
    # sheet the answer is above the screen.
    FROM_ELSEWHERE = [
        ("small_phone", COMMA_VALUES, None, "Enter"),
        ("small_phone", COMMA_VALUES, None, "Compute"),
        ("phone_sideways", VALUES, None, "Enter"),
        ("phone_sideways", VALUES, None, "Compute"),
        ("desktop", VALUES, "sheet-section", "Compute"),
    ]

    def test_answer_brought_into_view(self):
        sizes = dict(support.SIZES, small_phone=support.SMALL_PHONE, phone_sideways=PHONE_SIDEWAYS)
        for size_name, values, element_id, how in self.FROM_ELSEWHERE:
            args = support.native_args([(f, *values[f]) for f in support.FIELDS if values[f][0]])
            what = f"{size_name}, scrolled to {'#' + element_id if element_id else 'the top'}, {how}, {args}"
            with self.subTest(what=what):
                support.resize(self.driver, sizes[size_name])
                self.open()
                support.fill_form(self.driver, values)
                if element_id:
                    self.driver.execute_script("arguments[0].scrollIntoView({block: 'start'})",
                                               self.driver.find_element(By.ID, element_id))
                else:
                    self.driver.execute_script("window.scrollTo(0, 0)")
                self.assertFalse(self.driver.execute_script(ANSWER_IN_VIEW), f"{what}: out of view before the run")
                support.clear_status(self.driver)
                if how == "Enter":
                    self.driver.find_element(By.ID, "piston").send_keys(Keys.ENTER)
                else:
                    self.driver.find_element(By.ID, "compute").click()
                shown = support.page_result(self.driver)
                self.assertRun(what, shown, support.run_native(args))
                self.assertTrue(shown["answerInView"], f"{what}: the answer is brought into view")
                # What stands under the answer comes with it: its fix, where it has one.
                fix_in_view = self.driver.execute_script("""
                    const fix = document.querySelector('#result .fix');
                    if (fix === null) return null;
                    const box = fix.getBoundingClientRect();
                    return box.top >= 0 && box.bottom <= window.innerHeight;""")
                if "," in values["bore"][0]:
                    self.assertTrue(fix_in_view, f"{what}: the fix is in view with the answer")


class NotesAndReasons(support.PageTest):
    def test_notes_on_values_read_in_part(self):
        self.open()
        shown = support.compute_form(self.driver, {"bore": ("76,2", "mm"), "clearance": ("0.05 ", "mm")})
        self.assertIn("76", shown["notes"][1], "76,2 mm: the note says what is read")
        self.assertEqual(shown["notes"][2], "", "'0.05 ': blanks behind a number get no note")
        self.assertIn("(75.9500 mm)", shown["stdout"], "76,2 mm: the program reads 76")

        shown = support.compute_form(self.driver, {"piston": ("2.5 thou", "in"), "clearance": ("0.003", "in")})
        note = shown["notes"][0]
        self.assertIn("2.5 inches", note, "2.5 thou typed in inches: the note says 2.5 inches")
        self.assertIn("thou", note.replace("2.5 thou", ""), "2.5 thou typed in inches: the note points at the unit")
        self.assertEqual(shown["notes"][1:], ["", ""], "2.5 thou typed in inches: the other notes")

        # The notes follow the typing, before any run.
        box = self.driver.find_element(By.ID, "clearance")
        box.clear()
        box.send_keys("abc")
        WebDriverWait(self.driver, 10).until(
            lambda d: "abc" in d.find_element(By.ID, "clearance-note").text,
            "clearance 'abc': a note while typing")

    def test_grammar_of_units(self):
        self.open()
        table = [("1x", "in", "1 inch", "1 inches"), ("2x", "in", "2 inches", None),
                 ("1x", "mm", "1 millimetre", "1 millimetres"), ("1x", "thou", "1 thou", "1 thous")]
        for text, unit, want, never in table:
            with self.subTest(text=text, unit=unit):
                shown = support.compute_form(self.driver, {"piston": (text, unit), "clearance": ("0.003", "in")})
                self.assertIn(want, shown["notes"][0], f"piston {text!r} in {unit}: the note")
                if never:
                    self.assertNotIn(never, shown["notes"][0], f"piston {text!r} in {unit}: the note")

    def test_reasons_for_no_result(self):
        for name, fact in REASONS:
            case = self.cases[name]
            with self.subTest(case=name):
                self.open(query(case["args"]))
                shown = support.page_result(self.driver)
                self.assertRun(f"?arg= {case['args']}", shown, case)
                self.assertIn(fact, (shown["answer"] + " " + shown["why"]).lower(),
                              f"?arg= {case['args']}: the page says why")


class BeyondTheProgramsNumbers(support.PageTest):
    """A value that reads as infinite gives a report of 1.#INF: no answer,
    verdict, range or drawing, only the program's bytes in the details."""

    # (values, band): the clearance printed beside the infinite piston and
    # bore is 0.0030 in., inside the band; with the bore given, below zero.
    FORM = [
        ({"bore": ("1e400", "in"), "clearance": ("0.003", "in")}, None),
        ({"bore": ("1e400", "in"), "clearance": ("0.003", "in")}, ("2", "4", "thou")),
        ({"piston": ("1e400", "in"), "bore": ("3", "in")}, None),
        ({"piston": ("1e400", "in"), "bore": ("3", "in")}, ("-1", "4", "thou")),
    ]

    def test_in_the_form(self):
        self.open()
        for values, band in self.FORM:
            what = f"{values} with band {band}"
            with self.subTest(what=what):
                shown = support.compute_form(self.driver, values, band=band or ("", "", None))
                native = support.run_native(support.native_args([(f, *values[f]) for f in values]))
                self.assertRun(what, shown, native)
                self.assertIn("#INF", shown["stdout"], f"{what}: the report holds an infinity")
                self.assertIn("beyond the largest number the program can hold (about 1.8e308)", shown["answer"],
                              f"{what}: the answer")
                self.assertEqual(shown["answerClass"], "failed", f"{what}: the answer's tone")
                said = " ".join(shown[key] or "" for key in ("answer", "why", "others", "verdictText", "fitRange"))
                self.assertNotIn("#INF", said, f"{what}: an infinity said as a value")
                self.assertEqual((shown["verdict"], shown["fitRange"], shown["drawing"], shown["drawingLabel"]),
                                 (None, "", "", ""), f"{what}: no verdict, range or drawing")
                visible = self.driver.execute_script("return document.getElementById('result').innerText")
                self.assertNotIn("#INF", visible, f"{what}: an infinity outside the closed details")

    def test_on_the_sheet(self):
        rows = [{"bore": "1e400", "clearance": "0.003"}, {"bore": "1e400x", "clearance": "0.003"},
                {"piston": "3", "clearance": "0.003"}]
        self.open(support.sheet_address(rows))
        support.set_band(self.driver, ("2", "4", "thou"), prefix="sheet-band")
        shown = support.compute_sheet(self.driver)
        tones = self.driver.execute_script(
            "return [...document.querySelectorAll('#sheet tbody tr')].map((row) => row.classList.contains('failed'))")
        for number, (row, values, failed) in enumerate(zip(shown, rows, tones), 1):
            what = f"row {number} {values} with band 2 to 4 thou"
            native = support.run_native(support.row_args(values))
            self.assertEqual((row["report"], row["message"], row["status"]),
                             (native["out"], native["err"], str(native["status"])), f"{what}: the program's bytes")
            beyond = "#INF" in native["out"]
            self.assertEqual(failed, beyond, f"{what}: the failed tone")
            self.assertEqual(row["verdict"], None if beyond else "within", f"{what}: the verdict")
            if beyond:
                self.assertIn("beyond the largest number", row["computed"], f"{what}: the row's words")
                self.assertNotIn("#INF", row["computed"], f"{what}: an infinity said as a value")
                self.assertEqual(row["warning"], "", f"{what}: no warning on values read in part")


class Words(support.PageTest):
    def visible_text(self):
        return self.driver.execute_script("return document.body.innerText")

    def test_empty_compute_asks_for_two(self):
        self.open()
        shown = support.compute_form(self.driver, {})
        self.assertRun("empty Compute", shown, self.cases["NoArguments"])
        self.assertIn("two", shown["answer"].lower() + shown["why"].lower(), "empty Compute: asks for two of three")
        self.assertNotIn("Usage", self.visible_text(), "empty Compute: the usage line stays in the details")

    def test_no_programmer_words_outside_the_details(self):
        runs = [["-p", "3", "-c", "0.003"], ["-p", "3"], ["-x"], ["-b", "1e400", "-p", "1e400"]]
        for args in runs:
            with self.subTest(args=args):
                self.open(query(args))
                support.page_result(self.driver)
                text = self.visible_text().lower()
                found = [text[max(0, text.index(w.lower()) - 30):text.index(w.lower()) + 30]
                         for w in PROGRAMMER_WORDS if w.lower() in text]
                self.assertEqual(found, [], f"?arg= {args}: programmer words visible outside the details")

    def test_a_run_without_a_report_carries_no_warning(self):
        # Each value is read in part: "+1+1" as +1, "-1+1" as -1; the
        # program computes nothing from them.
        values = {"piston": "+1+1", "bore": "3", "clearance": "-1+1"}
        self.open()
        shown = support.compute_form(self.driver, {f: (t, "in") for f, t in values.items()})
        self.assertRun(f"form {values}", shown, support.run_native(support.row_args(values)))
        self.assertNotIn("Computed from", shown["answer"], f"form {values}: the answer")
        self.open(support.sheet_address([values]))
        row = support.compute_sheet(self.driver)[0]
        self.assertEqual((row["status"], row["warning"]), ("1", ""), f"sheet row {values}: status and warning")

    def test_wont_go_in_says_by_how_much(self):
        self.open()
        for values, amount in [
                ({"piston": ("3.01", "in"), "bore": ("3", "in")}, ("0.0100 in.", "0.2540 mm")),
                ({"piston": ("76.454", "mm"), "bore": ("76.2", "mm")}, ("0.0100 in.", "0.2540 mm"))]:
            with self.subTest(values=values):
                shown = support.compute_form(self.driver, values)
                self.assertEqual(shown["verdict"], "wont-fit", f"{values}: the verdict without a band")
                for text in amount:
                    self.assertIn(text, shown["answer"] + shown["verdictText"], f"{values}: the overlap in words")
                self.assertTrue(shown["overlap"], f"{values}: drawn as an overlap")
        shown = support.compute_form(self.driver, {"piston": ("3", "in"), "bore": ("3.003", "in")})
        self.assertFalse(shown["overlap"], "3 in. in 3.003 in.: no overlap drawn")
        self.assertIsNone(shown["verdict"], "3 in. in 3.003 in. without a band: no verdict")
        hint = self.driver.find_element(By.ID, "clearance-hint").text
        self.assertIn("diametral", hint, "the clearance is said to be diametral")


if __name__ == "__main__":
    support.main()
