// web/logic/gauge.js over the built site's module: what a measuring device
// types read as the program reads a value, and a reading more likely in
// the other system's unit refused, never taken across.
//   PISTFIT_SITE=build/test-wasm/site node --no-warnings tests/web/test_gauge.js
import "./page_module.js";
import test from "node:test";
import assert from "node:assert/strict";
import { deviceReading, otherUnit } from "../../web/logic/gauge.js";
import { measureBore } from "../../web/logic/readings.js";
import { printedPiston, boreMixUp } from "../../web/logic/gauge.js";
import { rowOutcome } from "../../web/logic/sheetruns.js";
import { emptyState } from "../../web/logic/record.js";

test("a device's text is read as the program reads it", async () => {
  // [text, unit, the plain text, or null when nothing is rewritten, or the refusal's words]
  const cases = [
    ["01A+0086.0125", "mm", "86.0125"],
    ["01A+000.1234", "in", "0.1234"],
    ["01A-0000.0040", "mm", "-0.0040"],
    [" 86.0125", "mm", "86.0125"],
    ["   86.0125 mm", "mm", "86.0125"],
    ["+86.0125", "mm", "86.0125"],
    ["0086.0125", "mm", "86.0125"],
    ["086.0125", "mm", "86.0125"],
    ["3.3864in", "in", "3.3864"],
    ["3.3864 \"", "in", "3.3864"],
    ["86012.5 µm", "um", "86012.5"],
    ["86012.5um", "um", "86012.5"],
    ["3386.4 thou", "thou", "3386.4"],
    ["86.0125<", "mm", "86.0125"],
    ["86.0125 =", "mm", "86.0125"],
    ["+86.0125>", "mm", "86.0125"],
    ["86,0125", "mm", "86.0125"],
    ["01A+0086,0125", "mm", "86.0125"],
    ["+0.", "mm", "0"],
    // As typed by hand, read whole already, or no number at all: left.
    ["86.0125", "mm", null],
    ["0.0125", "mm", null],
    ["-0.004", "mm", null],
    ["abc", "mm", null],
    ["+", "mm", null],
    ["86.0125 furlongs", "mm", null],
    ["1,000.5", "mm", null],
    ["01A86.0125", "mm", null],
    // Another unit than the column's is never taken across.
    ["3.3864 in", "mm", "“3.3864 in” is in inches, and this column is in millimetres: choose inches for the column, " +
      "or set the gauge to millimetres."],
    ["01A+0086.0125mm", "in", "“01A+0086.0125mm” is in millimetres, and this column is in inches: choose millimetres " +
      "for the column, or set the gauge to inches."],
    ["86.0125 mm", "um", "“86.0125 mm” is in millimetres, and this column is in micrometres: choose millimetres for " +
      "the column, or set the gauge to micrometres."],
  ];
  // A dial's deviation keeps its plus sign, given or not.
  const signed = [["+0.002", "mm", null], ["01A+0000.0020", "mm", "+0.0020"], ["01A-0000.0020", "mm", "-0.0020"],
    [" +0.002 mm", "mm", "+0.002"], ["0,002", "mm", "0.002"]];
  for (const [text, unit, expected, isSigned = false] of [...cases, ...signed.map((c) => [...c, true])]) {
    const found = deviceReading(text, unit, isSigned);
    const seen = found === null ? null : found.refused !== undefined ? found.refused : found.plain;
    assert.equal(seen, expected, JSON.stringify({ text, unit, isSigned }));
    if (found !== null)
      assert.equal(found.from, text, JSON.stringify({ text, unit }));
  }
  assert.deepEqual(["in", "thou", "mm", "um"].map(otherUnit), ["mm", "um", "in", "thou"]);
});

test("a reading more likely in the other system's unit is refused", async () => {
  const limits = { taper: "", outOfRound: "", unit: "mm" };
  const inMm = { "1-thrust": "86.012", "1-pin": "86.010", "2-thrust": "3.3863", "2-pin": "86.011" };
  // [what, readings, unit, piston and its unit, the keys refused, of them
  // those refused as mix-ups when not all]
  const cases = [
    ["inches among millimetres, no piston", inMm, "mm", null, ["2-thrust"]],
    ["inches among millimetres, the piston the reference", inMm, "mm", ["85.960", "mm"], ["2-thrust"]],
    ["a piston in inches, the readings in millimetres", inMm, "mm", ["3.3843", "in"], ["2-thrust"]],
    ["every reading in inches against a piston in millimetres", { "1-thrust": "3.3863", "1-pin": "3.3862" }, "mm",
      ["85.960", "mm"], ["1-thrust", "1-pin"]],
    ["millimetres among inches", { "1-thrust": "3.3863", "1-pin": "86.012", "2-pin": "3.3862" }, "in", null, ["1-pin"]],
    ["thou among micrometres", { "1-thrust": "86012", "1-pin": "3386.3", "2-pin": "86010" }, "um", null, ["1-pin"]],
    ["two readings, each the other's mix-up: the one near in the other unit", { "1-thrust": "86.012", "1-pin": "3.3863" },
      "mm", null, ["1-pin"]],
    // The piston of 86.0000 mm prints as 3.3858 in.
    ["half the piston read as inches: refused", { "1-thrust": "1.6929" }, "mm", ["86.0000", "mm"], ["1-thrust"]],
    ["just under half: kept", { "1-thrust": "1.6928" }, "mm", ["86.0000", "mm"], []],
    ["twice the piston read as inches: refused", { "1-thrust": "6.7716" }, "mm", ["86.0000", "mm"], ["1-thrust"]],
    ["just over twice: kept", { "1-thrust": "6.7717" }, "mm", ["86.0000", "mm"], []],
    ["half and twice the piston in its own unit: kept", { "1-thrust": "43.000", "1-pin": "172.000" }, "mm",
      ["86.000", "mm"], []],
    ["far in both units: kept, for the other checks", { "1-thrust": "86.012", "1-pin": "0.010" }, "mm", null, []],
    ["one reading alone, no piston: nothing to go by", { "1-thrust": "3.3863" }, "mm", null, []],
    ["a piston not read whole: the readings go by each other", inMm, "mm", ["85,960", "mm"], ["2-thrust"]],
    ["refused in the order of their places, mix-ups among the others", { ...inMm, "1-thrust": "3.3864", "3-pin": "abc" },
      "mm", ["85.960", "mm"], ["1-thrust", "2-thrust", "3-pin"], ["1-thrust", "2-thrust"]],
  ];
  for (const [what, readings, unit, piston, keys, mixUps = keys] of cases) {
    const pistonPrinted = piston === null ? null : await printedPiston(piston[0], piston[1]);
    const result = await measureBore(readings, unit, "largest", limits, undefined, null, pistonPrinted);
    const refused = result.refused.map(({ key }) => key);
    assert.deepEqual(refused, keys, what);
    for (const key of mixUps) {
      const refusal = result.refused.find((each) => each.key === key);
      assert.match(refusal.words, /: refused as a likely unit mix-up: as /, what);
      assert.ok(!result.given.some((each) => each.key === key), what + ": " + key + " measured all the same");
    }
  }
  const words = (await measureBore(inMm, "mm", "thrust-2", limits, undefined, null,
    await printedPiston("85.960", "mm")));
  assert.equal(words.refused[0].words, "Thrust reading at height 2 (middle), “3.3863”: refused as a likely unit " +
    "mix-up: as millimetres it is far from the piston, but as inches it would be close. Give it in millimetres, " +
    "or check the gauge's unit.");
  assert.equal(words.fitting, null, "the fit rule's reading refused");
});

test("a bore typed likelier in the other system's unit than the piston's is refused", async () => {
  // [bore, its unit, piston, its unit, refused]
  const cases = [
    ["3.3863", "mm", "85.960", "mm", true],
    ["86.012", "in", "3.3843", "in", true],
    ["86.012", "mm", "3.3843", "in", false],
    ["86.012", "mm", "85.960", "mm", false],
    ["3386.3", "um", "85.960", "mm", true],
    ["3.3863", "mm", "", "mm", false],
    ["3.3863 x", "mm", "85.960", "mm", false],
    ["", "mm", "85.960", "mm", false],
    ["86.020", "mm", "85.980", "in", false],
    ["-3.3863", "mm", "85.960", "mm", false],
    ["3.3863", "mm", "-85.960", "mm", false],
    ["3.3863", "mm", "0", "mm", false],
  ];
  for (const [bore, boreUnit, piston, pistonUnit, refused] of cases) {
    const words = await boreMixUp(bore, boreUnit, await printedPiston(piston, pistonUnit));
    assert.equal(words !== null, refused, JSON.stringify({ bore, boreUnit, piston, pistonUnit, words }));
  }
  assert.equal(await boreMixUp("3.3863", "mm", await printedPiston("85.960", "mm")), "The bore “3.3863” is refused " +
    "as a likely unit mix-up: as millimetres it is far from the piston, but as inches it would be close. Give it in " +
    "millimetres, or check the gauge's unit.");
});

test("a row's bore is checked for a mix-up only when it is the bore run", async () => {
  const { sheet, band } = emptyState();
  sheet.units = { piston: "mm", bore: "mm", clearance: "mm" };
  const row = (readings) => ({ cylinder: "1", piston: "85.960", bore: "3.3863", clearance: "",
    readings: { "1-thrust": "", "1-pin": "", "2-thrust": "", "2-pin": "", "3-thrust": "", "3-pin": "", ...readings },
    pistonId: "", note: "", outcome: null, outcomeKey: null });
  const alone = await rowOutcome(row({}), sheet, band);
  assert.match(alone.mixUp, /^The bore “3.3863” is refused as a likely unit mix-up/);
  assert.ok(!alone.args.includes("3.3863"), "the bore left out of the run: " + JSON.stringify(alone.args));
  const fitted = await rowOutcome(row({ "1-thrust": "86.012" }), sheet, band);
  assert.equal(fitted.mixUp, null, "a bore field not used, as the readings give the bore");
  assert.ok(fitted.args.includes("86.012"), "the reading is the bore run: " + JSON.stringify(fitted.args));
});
