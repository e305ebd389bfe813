// web/words.js through outcome.js: what the page says of a run, from the
// values as the program's own reader takes them and the report the module
// prints: the answer, the verdict with its mark, the reason there is none,
// the note on a value read in part, and the words of the band.
//   PISTFIT_SITE=build/test-wasm/site node tests/web/test_words.js
import test from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { createHost } from "../../web/host/host.js";
import { compileFileModule } from "../../web/host/node_host.js";
import { programText, argumentsFor } from "../../web/logic/args.js";
import { outcomeOf } from "../../web/logic/outcome.js";
import { fieldNote, statusMeaning, bandProblemWords, valueInUnit } from "../../web/logic/words.js";
import { bandProblem } from "../../web/logic/verdict.js";

const site = process.env.PISTFIT_SITE;
if (!site)
  throw new Error("PISTFIT_SITE must name the built site, whose module these runs use");
const host = createHost(() => compileFileModule(path.join(site, "pistfit.wasm")));

const NO_BAND = { min: "", max: "", unit: "thou" };
const THOU_BAND = { min: "2.5", max: "3.5", unit: "thou" };

// The page's outcome of the values typed ([name, text, unit]), each read
// and run as the page does it.
async function outcomeOfTyped(typed, band) {
  const inputs = [];
  for (const [name, text, unit] of typed) {
    const read = await host.readValue(text);
    inputs.push({ name, text, unit, read, programText: programText(text, read.length, unit) });
  }
  const args = argumentsFor(inputs);
  const units = { piston: "in", bore: "in", clearance: "in" };
  for (const [name, , unit] of typed)
    units[name] = unit;
  const outcome = outcomeOf(inputs, args, await host.runProgram(args), units, band);
  return { outcome, notes: inputs.map(fieldNote) };
}

const describe = (typed, band) => JSON.stringify({ typed, band });

// Each case's answer and the reason under it: [typed, answer, why].
async function assertAnswersAndReasons(cases) {
  for (const [typed, answer, why] of cases) {
    const { outcome } = await outcomeOfTyped(typed, NO_BAND);
    assert.deepEqual([outcome.described.answer, outcome.described.why], [answer, why], describe(typed));
  }
}

const NOT_TWO = "No result. The program says: “Error: Enter any 2 of the 3 dimensions!”";

test("the verdict's mark and words, each its own", async () => {
  const cases = [
    [[["piston", "3", "in"], ["clearance", "0.002", "in"]], THOU_BAND,
      "▼ Tight: the clearance 2.0 thou (0.0020 in., 0.0508 mm) is below the band's 2.5–3.5 thou."],
    [[["piston", "3", "in"], ["clearance", "0.004", "in"]], THOU_BAND,
      "▲ Loose: the clearance 4.0 thou (0.0040 in., 0.1016 mm) is above the band's 2.5–3.5 thou."],
    [[["piston", "3", "in"], ["clearance", "0.003", "in"]], THOU_BAND,
      "✓ Within the band: the clearance 3.0 thou (0.0030 in., 0.0762 mm) is within 2.5–3.5 thou."],
    [[["bore", "3", "in"], ["piston", "3.01", "in"]], NO_BAND,
      "✗ Won't go in: the piston is larger than the bore by 0.0100 in. (0.2540 mm)."],
  ];
  for (const [typed, band, verdict] of cases) {
    const { outcome } = await outcomeOfTyped(typed, band);
    assert.equal(outcome.verdictText, verdict, describe(typed, band));
  }
});

// A clearance below zero against a band that allows it, and overlaps that
// print as zero in the unit they are said in; the band's words where they
// end the sentence. Each number is a printed or typed text.
test("the verdict's words on an interference and at the sentence's end", async () => {
  const coated = (min, max, unit) => ({ min, max, unit });
  const cases = [
    // -0.0001 in. (-0.0025 mm) and -0.0005 in. (-0.0127 mm).
    [[["bore", "3", "in"], ["piston", "3.0001", "in"]], coated("-0.010", "+0.010", "mm"),
      "✓ Within the band: the piston is larger than the bore by 0.0025 mm (0.0001 in.), " +
      "an interference the band's -0.010 to +0.010 mm allows."],
    [[["bore", "3", "in"], ["piston", "3.0005", "in"]], coated("-0.010", "+0.010", "mm"),
      "▼ Tight: the piston is larger than the bore by 0.0127 mm (0.0005 in.), " +
      "more than the band's -0.010 to +0.010 mm allows."],
    [[["bore", "3", "in"], ["piston", "3.0005", "in"]], coated("-30", "-20", "um"),
      "▲ Loose: the piston is larger than the bore by 12.7 µm (0.0005 in., 0.0127 mm), " +
      "less than the band's -30 to -20 µm calls for."],
    // A maximum typed without its sign gets one; a clearance above zero is
    // said as a clearance.
    [[["piston", "3", "in"], ["clearance", "0.003", "in"]], coated("-0.016", "0.031", "mm"),
      "▲ Loose: the clearance 0.0762 mm (0.0030 in.) is above the band's -0.016 to +0.031 mm."],
    // -0.0000 in. (-0.0003 mm): less than the last place printed.
    [[["bore", "1.00001", "in"], ["piston", "1.00002", "in"]], coated("-0.0004", "+0.0010", "in"),
      "✓ Within the band: the piston is larger than the bore by less than 0.0001 in. (0.0003 mm), " +
      "an interference the band's -0.0004 to +0.0010 in. allows."],
    [[["bore", "1.00001", "in"], ["piston", "1.00002", "in"]], coated("0", "1", "thou"),
      "✗ Won't go in: the piston is larger than the bore by less than 0.1 thou (0.0003 mm)."],
    [[["bore", "1.00001", "in"], ["piston", "1.00002", "in"]], NO_BAND,
      "✗ Won't go in: the piston is larger than the bore by less than 0.0001 in. (0.0003 mm)."],
    // -0.0000 in. (-0.0000 mm): both texts print as zero.
    [[["bore", "1.000001", "in"], ["piston", "1.000002", "in"]], coated("0", "1", "um"),
      "✗ Won't go in: the piston is larger than the bore by less than 0.1 µm (less than 0.0001 in.)."],
    [[["bore", "1.000001", "in"], ["piston", "1.000002", "in"]], coated("0", "0.010", "mm"),
      "✗ Won't go in: the piston is larger than the bore by less than 0.0001 mm (less than 0.0001 in.)."],
    // A band in inches ends the sentence with one point.
    [[["piston", "3", "in"], ["clearance", "0.0025", "in"]], coated("0.0020", "0.0028", "in"),
      "✓ Within the band: the clearance 0.0025 in. (0.0635 mm) is within 0.0020–0.0028 in."],
    [[["piston", "3", "in"], ["clearance", "0.0025", "in"]], coated("0.0026", "0.0028", "in"),
      "▼ Tight: the clearance 0.0025 in. (0.0635 mm) is below the band's 0.0026–0.0028 in."],
    [[["piston", "3", "in"], ["clearance", "0.0025", "in"]], coated("-0.0004", "0.0010", "in"),
      "▲ Loose: the clearance 0.0025 in. (0.0635 mm) is above the band's -0.0004 to +0.0010 in."],
  ];
  for (const [typed, band, verdict] of cases) {
    const { outcome } = await outcomeOfTyped(typed, band);
    assert.equal(outcome.verdictText, verdict, describe(typed, band));
  }
});

test("what is said of a band: its problems, and none for one below zero", () => {
  const cases = [
    [{ min: "-0.010", max: "+0.010", unit: "mm" }, ""],
    [{ min: "-0.003", max: "-0.001", unit: "thou" }, ""],
    [{ min: "0.003", max: "0.002", unit: "in" }, "The band is not used: its minimum is above its maximum."],
    [{ min: "abc", max: "3", unit: "thou" },
      "The band is not used: give its minimum and maximum as plain numbers, such as 0.0025."],
    [{ min: "1", max: "3", unit: "inch" }, "The band is not used."],
  ];
  for (const [band, words] of cases)
    assert.equal(bandProblemWords(bandProblem(band)), words, JSON.stringify(band));
});

// A result the page could only show as 1.#INF is no answer: nothing is
// judged, drawn or warned of, and the reason names the value read as
// infinite.
test("values beyond the program's numbers", async () => {
  const beyond = (computed, named) => [
    "No result: " + computed + " is beyond the largest number the program can hold (about 1.8e308).",
    "The program reads " + named + " as infinite, and what it works out from an infinite value is infinite too."];
  const cases = [
    [[["bore", "1e400", "in"], ["clearance", "0.003", "in"]], NO_BAND, beyond("the piston", "the bore “1e400”")],
    // The clearance printed, 0.0030 in., would be within this band.
    [[["bore", "1e400", "in"], ["clearance", "3", "thou"]], THOU_BAND, beyond("the piston", "the bore “1e400”")],
    [[["bore", "3", "in"], ["piston", "1e400", "in"]], { min: "-1", max: "1", unit: "thou" },
      beyond("the clearance", "the piston “1e400”")],
    [[["piston", "1e400", "mm"], ["clearance", "1e400", "mm"]], NO_BAND,
      beyond("the bore", "the piston “1e400” and the clearance “1e400”")],
    // Read in part, and still no warning: there is no answer to warn of.
    [[["piston", "1e400x", "in"], ["clearance", "0.003", "in"]], THOU_BAND, beyond("the bore", "the piston “1e400x”")],
  ];
  for (const [typed, band, [answer, why]] of cases) {
    const { outcome } = await outcomeOfTyped(typed, band);
    const { described } = outcome;
    assert.deepEqual(
      [described.answer, described.why, described.tone, described.others, outcome.verdict, outcome.verdictText,
        outcome.warning],
      [answer, why, "failed", [], null, "", ""], describe(typed, band));
  }
});

test("a run with no report carries no warning", async () => {
  // Each value is read in part: "+1+1" as +1, "-1+1" as -1.
  for (const typed of [[["piston", "+1+1", "in"], ["bore", "3", "in"], ["clearance", "-1+1", "in"]],
    [["piston", "3,5", "in"]]]) {
    const { outcome } = await outcomeOfTyped(typed, THOU_BAND);
    assert.deepEqual([outcome.values, outcome.warning, outcome.described.tone], [null, "", "failed"], describe(typed));
  }
});

test("the answer to a computed clearance: below zero, zero, above a hundredth of the bore", async () => {
  await assertAnswersAndReasons([
    [[["bore", "3", "in"], ["piston", "3.01", "in"]], "The clearance is -0.0100 in. (-0.2540 mm).", ""],
    [[["bore", "3", "in"], ["piston", "3", "in"]],
      "The clearance is 0.0000 in. (0.0000 mm): line to line, the piston as large as the bore.", ""],
    // A clearance of exactly a hundredth of the bore is not yet beyond belief.
    [[["bore", "3", "in"], ["clearance", "0.03", "in"]], "The piston is 2.9700 in. (75.4380 mm).", ""],
    [[["bore", "3", "in"], ["clearance", "0.0301", "in"]], "The piston is 2.9699 in. (75.4355 mm).",
      "That clearance is more than a hundredth of the bore, far more than any piston is given: " +
      "check the values and their units."],
  ]);
});

test("a piston or bore over 2 m names the likely unit mix-up", async () => {
  await assertAnswersAndReasons([
    // 86 mm typed into an inch column: 2184.4 mm.
    [[["piston", "86", "in"], ["bore", "86.025", "mm"]], "The clearance is -82.6132 in. (-2098.3750 mm).",
      "A piston of 86.0000 in. (2184.4000 mm) is over 2 m, larger than any engine's: was it typed in " +
      "millimetres, with the unit set to inches?"],
    // 2 m exactly is not yet beyond belief; just past it is.
    [[["bore", "2000", "mm"], ["clearance", "0.05", "mm"]], "The piston is 78.7382 in. (1999.9500 mm).", ""],
    [[["bore", "2000.0001", "mm"], ["clearance", "0.05", "mm"]], "The piston is 78.7382 in. (1999.9501 mm).",
      "A bore of 2000.0001 mm (78.7402 in.) is over 2 m, larger than any engine's: was it typed in " +
      "micrometres, with the unit set to millimetres?"],
    [[["piston", "3000", "thou"], ["bore", "3003", "in"]], "The clearance is 3000.0000 in. (76200.0000 mm).",
      "A bore of 3003.0000 in. (76276.2000 mm) is over 2 m, larger than any engine's: was it typed in " +
      "millimetres, with the unit set to inches? That clearance is more than a hundredth of the bore, far " +
      "more than any piston is given: check the values and their units."],
  ]);
});

test("why nothing was computed", async () => {
  await assertAnswersAndReasons([
    [[["piston", "-3", "in"], ["bore", "3.01", "in"], ["clearance", "0.01", "in"]], NOT_TWO,
      "Piston reads as a value below zero: a given dimension must be greater than zero."],
    [[["piston", "3", "in"], ["bore", "3.01", "in"], ["clearance", "0.01", "in"]], NOT_TWO,
      "All three are given: leave empty the one to compute."],
    [[["piston", "3", "in"], ["bore", "0", "in"]], NOT_TWO,
      "Bore reads as zero, which counts as not given. Only one usable dimension is given: give two."],
  ]);
});

test("why a run ended in a fault", async () => {
  await assertAnswersAndReasons([
    [[["bore", "1e400", "in"], ["piston", "1e400", "in"]],
      "No result. The program says: “run-time error M6101: MATH - floating-point error: invalid”",
      "A value is beyond the largest number the program can hold (about 1.8e308), so it reads as " +
      "infinite, and one infinity was taken from another."],
    [[["piston", "1e308", "in"], ["clearance", "1e308", "in"]],
      "No result. The program says: “run-time error M6104: MATH - floating-point error: overflow”",
      "The result is beyond the largest number the program can hold (about 1.8e308)."],
  ]);
});

test("the note on a value read in part", async () => {
  const cases = [
    // A decimal comma has its fix; a thousands separator is named as one.
    ["3,003", "in", "The program reads this as 3 inches: the program stops at the comma in 3,003. " +
      "Write 3.003, with a point."],
    ["1,000.5", "in", "The program reads this as 1 inch: the program stops at the comma in 1,000.5, " +
      "which looks like a thousands separator. Write it without the separator, as 1000.5."],
    ["10mm", "in", "The program reads this as 10 inches: the program ignores “mm” in 10mm. " +
      "To give millimetres, choose that unit."],
    ["1mm", "in", "The program reads this as 1 inch: the program ignores “mm” in 1mm. " +
      "To give millimetres, choose that unit."],
    ["76.2", "mm", ""],
  ];
  for (const [text, unit, note] of cases) {
    const { notes } = await outcomeOfTyped([["bore", text, unit]], NO_BAND);
    assert.equal(notes[0], note, describe([["bore", text, unit]]));
  }
});

test("what each exit status means, after its number", () => {
  const cases = [
    [0, ": the report was written"],
    [1, ": nothing was computed: the program's usage line or an input error"],
    [129, ": a floating-point fault: an infinity taken from an infinity"],
    [132, ": a floating-point fault: a result too large for the program's numbers"],
    [-1, ": the page could not run the program"],
    [70, ""],
  ];
  for (const [status, words] of cases)
    assert.equal(statusMeaning(status), words, `status ${status}`);
});

test("a value printed as zero in one system only reads as less than its last place", () => {
  // [printed, unit, words]
  const cases = [
    [["0.0000", "0.0010"], "mm", "0.0010 mm (less than 0.0001 in.)"],
    [["0.0000", "0.0010"], "in", "less than 0.0001 in. (0.0010 mm)"],
    [["0.0000", "0.0010"], "thou", "less than 0.1 thou (less than 0.0001 in., 0.0010 mm)"],
    [["0.0000", "0.0010"], "um", "1.0 µm (less than 0.0001 in., 0.0010 mm)"],
    [["0.0000", "0.0000"], "mm", "0.0000 mm (0.0000 in.)"],
    [["0.0004", "0.0102"], "mm", "0.0102 mm (0.0004 in.)"],
    [["-0.0000", "-0.0010"], "mm", "-0.0010 mm (less than 0.0001 in. below zero)"],
    [["-0.0000", "-0.0010"], "thou", "less than 0.1 thou below zero (less than 0.0001 in. below zero, -0.0010 mm)"],
    [["-0.0000", "-0.0000"], "in", "-0.0000 in. (-0.0000 mm)"],
  ];
  for (const [printed, unit, words] of cases)
    assert.equal(valueInUnit(printed, unit), words, JSON.stringify({ printed, unit }));
});
