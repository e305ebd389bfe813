// web/words.js through outcome.js: what the page says of a run, from the
// values as the program's own reader takes them and the report the module
// prints: the answer, the verdict with its mark, the reason there is none,
// and the note on a value read in part.
//   PISTFIT_SITE=build/test-wasm/site node tests/web/test_words.js
import test from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { createHost } from "../../web/host.js";
import { compileFileModule } from "../../web/node_host.js";
import { programText, argumentsFor } from "../../web/args.js";
import { outcomeOf } from "../../web/outcome.js";
import { fieldNote, statusMeaning } from "../../web/words.js";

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
