// web/summary.js over the built site's module: the warning on the
// temperature measured at, each text read by the program's own reader; and
// the engine's summary, its spreads each one run of the program on the
// printed texts of the unit's system, its largest taper and out-of-round,
// its verdicts counted and its words.
//   PISTFIT_SITE=build/test-wasm/site node --no-warnings tests/web/test_summary.js
import "./page_module.js";
import test from "node:test";
import assert from "node:assert/strict";
import { temperatureWarning, engineSummary } from "../../web/logic/summary.js";

const WARM_C = (typed) => "Measured at " + typed + " °C, warmer than 18–22 °C. Sizes hold at 20 °C (68 °F), " +
  "and aluminium grows about twice as fast as iron, so a warm aluminium piston in an iron bore reads tight " +
  "(a cold one loose). Let the parts come to room temperature and measure again.";
const COLD_C = (typed) => "Measured at " + typed + " °C, colder than 18–22 °C. Sizes hold at 20 °C (68 °F), " +
  "and aluminium grows about twice as fast as iron, so a cold aluminium piston in an iron bore reads loose " +
  "(a warm one tight). Let the parts come to room temperature and measure again.";
const WARM_F = (typed) => WARM_C(typed).replace(" °C, warmer than 18–22 °C", " °F, warmer than 64–72 °F");
const COLD_F = (typed) => COLD_C(typed).replace(" °C, colder than 18–22 °C", " °F, colder than 64–72 °F");

test("the temperature: within the range at its ends, a warning past them, words for a text not read whole", async () => {
  const cases = [
    ["18", "C", ""],
    ["22", "C", ""],
    ["20", "C", ""],
    [" 20 ", "C", ""],
    ["2e1", "C", ""],
    ["17.9", "C", COLD_C("17.9")],
    ["22.1", "C", WARM_C("22.1")],
    ["22.000001", "C", WARM_C("22.000001")],
    ["-5", "C", COLD_C("-5")],
    ["0", "C", COLD_C("0")],
    ["64", "F", ""],
    ["72", "F", ""],
    ["68", "F", ""],
    ["72.1", "F", WARM_F("72.1")],
    ["63.9", "F", COLD_F("63.9")],
    // 20 °C is a cold reading in Fahrenheit: the unit decides the range.
    ["20", "F", COLD_F("20")],
    ["70", "C", WARM_C("70")],
    ["", "C", ""],
    ["", "F", ""],
    ["20,5", "C", "The temperature “20,5” is not read whole: the program stops at the comma in 20,5. " +
      "Write 20.5, with a point."],
    ["20 C", "C", "The temperature “20 C” is not read whole: the program ignores “ C” in 20 C."],
    ["20 mm", "C", "The temperature “20 mm” is not read whole: the program ignores “ mm” in 20 mm."],
    ["1,000.5", "F", "The temperature “1,000.5” is not read whole: the program stops at the comma in 1,000.5, " +
      "which looks like a thousands separator. Write it without the separator, as 1000.5."],
    ["\u221210", "C", "The temperature is not read: “\u221210” has a typographic minus sign (−), which the program " +
      "does not read. Write -10, with the keyboard's minus sign."],
    ["abc", "C", "The temperature is not read: “abc” holds no number."],
    [" ", "F", "The temperature is not read: “ ” holds no number."],
  ];
  for (const [text, unit, words] of cases)
    assert.equal(await temperatureWarning(text, unit), words, JSON.stringify({ text, unit }));
});

test("a temperature in a unit other than C or F is refused", async () => {
  for (const unit of ["K", "c", "", undefined])
    await assert.rejects(temperatureWarning("20", unit), TypeError, JSON.stringify({ unit }));
});

// A row with only the value the spread is of.
const row = (field, printed) => ({ bore: null, clearance: null, verdict: null, taper: null, outOfRound: null,
  [field]: printed });
const spreadKey = { bore: "boreSpread", clearance: "clearanceSpread" };
const BIG = "1" + "0".repeat(308) + ".0000";
// A text the program's reader takes as an infinity.
const HUGE = "1" + "0".repeat(309) + ".0000";

test("the spreads: largest and smallest from the unit's system, and the one run that prints the difference", async () => {
  // [what, field, printed values (null: the row has none), unit, expected spread or null]
  const cases = [
    ["no rows", "bore", [], "in", null],
    ["one value", "bore", [["3.0000", "76.2000"]], "in", null],
    ["one value among rows without", "bore", [null, ["3.0000", "76.2000"], null], "mm", null],
    ["two equal bores", "bore", [["3.0000", "76.2000"], ["3.0000", "76.2000"]], "in",
      { printed: ["0.0000", "0.0000"], largest: ["3.0000", "76.2000"], smallest: ["3.0000", "76.2000"],
        largestRow: 0, smallestRow: 0, args: ["-b", "3.0000", "-p", "3.0000"] }],
    ["three bores, the largest last", "bore", [["3.0010", "76.2254"], ["2.9990", "76.1746"], ["3.0021", "76.2533"]], "in",
      { printed: ["0.0031", "0.0787"], largest: ["3.0021", "76.2533"], smallest: ["2.9990", "76.1746"],
        largestRow: 2, smallestRow: 1, args: ["-b", "3.0021", "-p", "2.9990"] }],
    ["bores in mm", "bore", [["3.0010", "76.2254"], ["2.9990", "76.1746"]], "mm",
      { printed: ["0.0020", "0.0508"], largest: ["3.0010", "76.2254"], smallest: ["2.9990", "76.1746"],
        largestRow: 0, smallestRow: 1, args: ["-m", "-b", "76.2254", "-p", "76.1746"] }],
    // Equal in inches, apart in millimetres: thou compares the inches, µm
    // the millimetres; of equal texts the first row stands for both.
    ["equal in inches, in thou", "bore", [["3.0000", "76.1988"], ["3.0000", "76.2013"]], "thou",
      { printed: ["0.0000", "0.0000"], largest: ["3.0000", "76.1988"], smallest: ["3.0000", "76.1988"],
        largestRow: 0, smallestRow: 0, args: ["-b", "3.0000", "-p", "3.0000"] }],
    ["equal in inches, in µm", "bore", [["3.0000", "76.1988"], ["3.0000", "76.2013"]], "um",
      { printed: ["0.0001", "0.0025"], largest: ["3.0000", "76.2013"], smallest: ["3.0000", "76.1988"],
        largestRow: 1, smallestRow: 0, args: ["-m", "-b", "76.2013", "-p", "76.1988"] }],
    ["both clearances above zero", "clearance", [["0.0030", "0.0762"], ["0.0020", "0.0508"]], "thou",
      { printed: ["0.0010", "0.0254"], largest: ["0.0030", "0.0762"], smallest: ["0.0020", "0.0508"],
        largestRow: 0, smallestRow: 1, args: ["-b", "0.0030", "-p", "0.0020"] }],
    ["clearances either side of zero", "clearance", [["-0.0010", "-0.0254"], ["0.0020", "0.0508"]], "in",
      { printed: ["0.0030", "0.0762"], largest: ["0.0020", "0.0508"], smallest: ["-0.0010", "-0.0254"],
        largestRow: 1, smallestRow: 0, args: ["-p", "0.0020", "-c", "0.0010"] }],
    ["both clearances below zero", "clearance", [["-0.0010", "-0.0254"], ["-0.0030", "-0.0762"]], "um",
      { printed: ["0.0020", "0.0508"], largest: ["-0.0010", "-0.0254"], smallest: ["-0.0030", "-0.0762"],
        largestRow: 0, smallestRow: 1, args: ["-m", "-b", "0.0762", "-p", "0.0254"] }],
    ["a zero and a clearance above it", "clearance", [["0.0000", "0.0000"], ["0.0020", "0.0508"]], "in",
      { printed: ["0.0020", "0.0508"], largest: ["0.0020", "0.0508"], smallest: ["0.0000", "0.0000"],
        largestRow: 1, smallestRow: 0, args: ["-b", "0.0020", "-p", "0.0020"] }],
    ["a zero and a clearance below it", "clearance", [["-0.0020", "-0.0508"], ["0.0000", "0.0000"]], "mm",
      { printed: ["0.0020", "0.0508"], largest: ["0.0000", "0.0000"], smallest: ["-0.0020", "-0.0508"],
        largestRow: 1, smallestRow: 0, args: ["-m", "-b", "0.0508", "-p", "0.0508"] }],
    ["two zeros, one of them below zero", "clearance", [["0.0000", "0.0013"], ["-0.0000", "-0.0013"]], "in",
      { printed: ["0.0000", "0.0000"], largest: ["0.0000", "0.0013"], smallest: ["0.0000", "0.0013"],
        largestRow: 0, smallestRow: 0, args: ["-b", "1", "-p", "1"] }],
    ["the same two in mm", "clearance", [["0.0000", "0.0013"], ["-0.0000", "-0.0013"]], "mm",
      { printed: ["0.0001", "0.0026"], largest: ["0.0000", "0.0013"], smallest: ["-0.0000", "-0.0013"],
        largestRow: 0, smallestRow: 1, args: ["-m", "-p", "0.0013", "-c", "0.0013"] }],
    ["an infinity left out", "bore", [["1.#INF", "1.#INF"], ["3.0010", "76.2254"], ["2.9990", "76.1746"]], "in",
      { printed: ["0.0020", "0.0508"], largest: ["3.0010", "76.2254"], smallest: ["2.9990", "76.1746"],
        largestRow: 1, smallestRow: 2, args: ["-b", "3.0010", "-p", "2.9990"] }],
    ["a spread beyond the program's numbers", "clearance", [[BIG, BIG], ["-" + BIG, "-" + BIG]], "in",
      { printed: null, largest: [BIG, BIG], smallest: ["-" + BIG, "-" + BIG],
        largestRow: 0, smallestRow: 1, args: ["-p", BIG, "-c", BIG] }],
    ["a text read as an infinity", "bore", [[HUGE, HUGE], ["3.0000", "76.2000"]], "in",
      { printed: null, largest: [HUGE, HUGE], smallest: ["3.0000", "76.2000"],
        largestRow: 0, smallestRow: 1, args: ["-b", HUGE, "-p", "3.0000"] }],
  ];
  for (const [what, field, values, unit, expected] of cases) {
    const rows = values.map((printed) => row(field, printed));
    const summary = await engineSummary(rows, unit);
    assert.deepEqual(summary[spreadKey[field]], expected, what + ": " + JSON.stringify({ values, unit }));
    const other = field === "bore" ? "clearanceSpread" : "boreSpread";
    assert.equal(summary[other], null, what + ": no " + other);
  }
});

test("the largest taper and out-of-round: the greatest size in the unit's system, its sign kept", async () => {
  const measured = (printed) => printed === null ? null : { printed, verdict: null };
  // [what, printed values, unit, expected]
  const cases = [
    ["none", [null, null], "in", null],
    ["one", [null, ["0.0005", "0.0127"]], "in", ["0.0005", "0.0127"]],
    ["the larger", [["0.0005", "0.0127"], ["0.0010", "0.0254"], ["0.0002", "0.0051"]], "thou", ["0.0010", "0.0254"]],
    ["a negative one by its size", [["0.0005", "0.0127"], ["-0.0010", "-0.0254"]], "in", ["-0.0010", "-0.0254"]],
    ["equal sizes: the first", [["-0.0010", "-0.0254"], ["0.0010", "0.0254"]], "mm", ["-0.0010", "-0.0254"]],
    ["equal in inches: the first", [["0.0010", "0.0250"], ["0.0010", "0.0258"]], "thou", ["0.0010", "0.0250"]],
    ["apart in millimetres", [["0.0010", "0.0250"], ["0.0010", "0.0258"]], "um", ["0.0010", "0.0258"]],
    ["an infinity left out", [["1.#INF", "1.#INF"], ["0.0002", "0.0051"]], "in", ["0.0002", "0.0051"]],
  ];
  for (const [what, values, unit, expected] of cases) {
    for (const field of ["taper", "outOfRound"]) {
      const rows = values.map((printed) => ({ ...row("bore", null), [field]: measured(printed) }));
      const summary = await engineSummary(rows, unit);
      const key = field === "taper" ? "largestTaper" : "largestOutOfRound";
      assert.deepEqual([summary.largestTaper, summary.largestOutOfRound],
        key === "largestTaper" ? [expected, null] : [null, expected], what + ", " + field + ": " + JSON.stringify({ values, unit }));
    }
  }
});

test("the counts: each verdict, rows without one, rows over a limit", async () => {
  const counts = (within, tight, loose, wontFit, over, none) =>
    ({ within, tight, loose, "wont-fit": wontFit, over, none });
  const over = { printed: ["0.0020", "0.0508"], verdict: "over" };
  const under = { printed: ["0.0005", "0.0127"], verdict: "within" };
  const unjudged = { printed: ["0.0005", "0.0127"], verdict: null };
  const judged = (verdict, taper = null, outOfRound = null) => ({ ...row("bore", null), verdict, taper, outOfRound });
  // [what, rows, expected counts]
  const cases = [
    ["no rows", [], counts(0, 0, 0, 0, 0, 0)],
    ["one of each verdict", ["within", "tight", "loose", "wont-fit", null].map((v) => judged(v)), counts(1, 1, 1, 1, 0, 1)],
    ["a verdict twice", [judged("tight"), judged("tight"), judged("within")], counts(1, 2, 0, 0, 0, 0)],
    ["over by taper, by out-of-round, by both", [judged("within", over), judged("within", null, over),
      judged(null, over, over)], counts(0, 0, 0, 0, 3, 0)],
    // A bore over a limit counts as that, whatever its fit as measured.
    ["over beside each verdict", ["within", "tight", "loose", "wont-fit"].map((v) => judged(v, over))
      .concat([judged("within", under)]), counts(1, 0, 0, 0, 4, 0)],
    ["within a limit, no limit", [judged("loose", under, under), judged("loose", unjudged, unjudged)],
      counts(0, 0, 2, 0, 0, 0)],
  ];
  for (const [what, rows, expected] of cases)
    assert.deepEqual((await engineSummary(rows, "in")).counts, expected, what + ": " + JSON.stringify(rows));
});

test("the summary's words", async () => {
  const cylinder = (bore, clearance, verdict, taper = null, outOfRound = null) => ({ bore, clearance, verdict, taper, outOfRound });
  // [what, rows, unit, words]
  const cases = [
    ["no rows", [], "in", ["No cylinder is measured yet."]],
    ["a whole engine in mm", [
      cylinder(["3.0000", "76.2000"], ["0.0020", "0.0508"], "within", { printed: ["0.0010", "0.0254"], verdict: "over" }),
      cylinder(["3.0021", "76.2533"], ["-0.0010", "-0.0254"], "wont-fit", null, { printed: ["0.0005", "0.0127"], verdict: "within" }),
      cylinder(["3.0010", "76.2254"], ["0.0035", "0.0889"], "loose"),
      cylinder(null, null, null),
    ], "mm", [
      "4 cylinders: 1 loose, 1 won't go in, 1 over a taper or out-of-round limit, 1 without a verdict.",
      "1 cylinder has taper or out-of-round over the limit: hone or bore it before fitting pistons.",
      "The bores range from 76.2000 mm (3.0000 in.) to 76.2533 mm (3.0021 in.), a spread of 0.0533 mm (0.0021 in.).",
      "The clearances range from -0.0254 mm (-0.0010 in.) to 0.0889 mm (0.0035 in.), a spread of 0.1143 mm (0.0045 in.).",
      "The largest taper is 0.0254 mm (0.0010 in.).",
      "The largest out-of-round is 0.0127 mm (0.0005 in.).",
    ]],
    ["one cylinder in inches, over both limits", [
      cylinder(["3.0000", "76.2000"], ["0.0020", "0.0508"], "tight", { printed: ["0.0010", "0.0254"], verdict: "over" },
        { printed: ["0.0012", "0.0305"], verdict: "over" }),
      cylinder(["3.0000", "76.2000"], null, "tight", { printed: ["0.0010", "0.0254"], verdict: "over" }),
    ], "in", [
      "2 cylinders: 2 over a taper or out-of-round limit.",
      "2 cylinders have taper or out-of-round over the limit: hone or bore them before fitting pistons.",
      "The bores range from 3.0000 in. (76.2000 mm) to 3.0000 in. (76.2000 mm), a spread of 0.0000 in. (0.0000 mm).",
      "The largest taper is 0.0010 in. (0.0254 mm).",
      "The largest out-of-round is 0.0012 in. (0.0305 mm).",
    ]],
    ["a spread the program cannot print, in thou", [
      cylinder(null, [BIG, BIG], null), cylinder(null, ["-0.0010", "-0.0254"], null)], "in", [
      "2 cylinders: 2 without a verdict.",
      "The clearances range from -0.0010 in. (-0.0254 mm) to " + BIG + " in. (" + BIG + " mm); " +
        "their spread could not be worked out.",
    ]],
  ];
  for (const [what, rows, unit, words] of cases)
    assert.deepEqual((await engineSummary(rows, unit)).words, words, what + ": " + JSON.stringify({ rows, unit }));
  // The temperatures' warnings come first.
  const warnings = ["The block: Measured at 30 °C, warmer than 18–22 °C."];
  assert.deepEqual((await engineSummary([cylinder(null, null, null)], "in", warnings)).words,
    [...warnings, "1 cylinder: 1 without a verdict."], "a temperature warning");
});
