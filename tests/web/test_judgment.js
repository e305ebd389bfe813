// A row's judgments over the real module (web/logic/sheetruns.js): a bore
// over a limit heads the row and holds back its band verdict, and the
// machinist's sizes are checked against the bore as measured, at, just
// above and just below the largest reading.
//   PISTFIT_SITE=build/test-wasm/site node --no-warnings tests/web/test_judgment.js
import "./page_module.js";
import test from "node:test";
import assert from "node:assert/strict";
import { emptyState, emptyRow } from "../../web/logic/record.js";
import { rowOutcome } from "../../web/logic/sheetruns.js";
import { measuredBore, sizesAgainstBore } from "../../web/logic/machining.js";

// A 86 mm bore, its readings in mm, the limits in mm, the band in mm.
function sheetWith({ readings = {}, piston = "", bore = "", clearance = "", limits = {}, boreTo = {}, band }) {
  const { sheet } = emptyState();
  sheet.units = { piston: "mm", bore: "mm", clearance: "mm" };
  sheet.limits = { taper: "", outOfRound: "", unit: "mm", ...limits };
  sheet.boreTo = { target: "", allowance: "", ...boreTo };
  const row = { ...emptyRow("1"), piston, bore, clearance };
  row.readings = { ...row.readings, ...readings };
  return { row, sheet, band: { min: "0.030", max: "0.050", unit: "mm", ...band } };
}

const describe = (given) => JSON.stringify(given);

test("a bore over a limit heads its row, and its fit is said in words without a mark", async () => {
  const wideBottom = { "1-thrust": "86.010", "3-thrust": "86.025", "1-pin": "86.012", "3-pin": "86.010" };
  const machine = (what) => "✗ Machine this bore first: " + what + " Hone or bore it before any piston is fitted.";
  // [what, sheet, machineFirst, heldVerdict starts with ("" for none)]
  const cases = [
    ["wider at the bottom, over the taper limit",
      { readings: wideBottom, piston: "85.980", limits: { taper: "0.010" } },
      machine("its taper of 0.0150 mm (0.0006 in.) is over the limit of 0.010 mm."),
      "As measured, before the bore is machined, within the band: the clearance 0.0450 mm"],
    ["over both limits, the fit tight",
      { readings: wideBottom, piston: "86.000", limits: { taper: "0.010", outOfRound: "0.001" } },
      machine("its taper of 0.0150 mm (0.0006 in.) is over the limit of 0.010 mm, and its out-of-round of " +
        "0.0150 mm (0.0006 in.) is over the limit of 0.001 mm."),
      "As measured, before the bore is machined, tight: the clearance 0.0250 mm"],
    ["at the limit: within, and the verdict stands",
      { readings: wideBottom, piston: "85.980", limits: { taper: "0.015" } }, "", ""],
    ["no limits: nothing to machine",
      { readings: wideBottom, piston: "85.980" }, "", ""],
  ];
  for (const [what, given, machineFirst, held] of cases) {
    const { row, sheet, band } = sheetWith(given);
    const outcome = await rowOutcome(row, sheet, band);
    assert.equal(outcome.machineFirst, machineFirst, what + ": " + describe(given));
    if (held === "")
      assert.equal(outcome.heldVerdict, "", what + ": " + describe(given));
    else
      assert.ok(outcome.heldVerdict.startsWith(held) && outcome.heldVerdict.endsWith(
        " Judge the fit again once the bore is machined."), what + ": " + outcome.heldVerdict);
  }
});

test("hone-to and bore-to are checked against the largest reading, or the bore typed", async () => {
  const readings = { "1-thrust": "86.016", "1-pin": "86.020", "3-thrust": "86.025", "3-pin": "86.018" };
  const tooSmall = (honeTo, from, what) => "This piston is too small for this bore: honing cannot reach " + honeTo +
    " from " + from + ", " + what + ". Fit a larger grade or an oversize piston.";
  // [what, sheet, the words]
  const cases = [
    ["hone-to below the largest reading",
      { readings, piston: "85.985", boreTo: { target: "0.030", allowance: "0.015" } },
      tooSmall("86.0150 mm (3.3864 in.)", "86.0250 mm (3.3868 in.)", "the largest reading")],
    ["hone-to a thousandth below",
      { readings, piston: "85.994", boreTo: { target: "0.030" } },
      tooSmall("86.0240 mm (3.3868 in.)", "86.0250 mm (3.3868 in.)", "the largest reading")],
    ["hone-to equal to the largest reading, no allowance",
      { readings, piston: "85.995", boreTo: { target: "0.030" } }, ""],
    ["hone-to a thousandth above, no allowance",
      { readings, piston: "85.996", boreTo: { target: "0.030" } }, ""],
    ["bore-to below, hone-to above: hone only",
      { readings, piston: "86.000", boreTo: { target: "0.030", allowance: "0.010" } },
      "Boring cannot reach 86.0200 mm (3.3866 in.) from 86.0250 mm (3.3868 in.), the largest reading, which is " +
        "larger: hone it to 86.0300 mm (3.3870 in.). That takes off less than the honing allowance."],
    ["bore-to equal to the largest reading",
      { readings, piston: "86.005", boreTo: { target: "0.030", allowance: "0.010" } }, ""],
    ["the bore typed, no readings",
      { bore: "86.025", piston: "85.985", boreTo: { target: "0.030" } },
      tooSmall("86.0150 mm (3.3864 in.)", "86.0250 mm (3.3868 in.)", "the bore")],
    ["a bore computed is no measure",
      { clearance: "0.040", piston: "85.985", boreTo: { target: "0.030" } }, ""],
  ];
  for (const [what, given, words] of cases) {
    const { row, sheet, band } = sheetWith(given);
    const outcome = await rowOutcome(row, sheet, band);
    assert.equal(outcome.sizesCheck.words, words, what + ": " + describe(given));
  }
});

test("the comparison is of printed texts in the bore unit's system", () => {
  const sizes = (honeTo, boreTo = honeTo) => ({ honeTo, boreTo });
  const bore = (printed) => ({ geometry: { given: [{ printed }] } });
  // Equal in inches as printed, apart in millimetres: an inch bore is
  // reached, a millimetre one is not.
  const honeTo = ["3.0000", "76.2000"];
  const measured = ["3.0000", "76.2010"];
  for (const [unit, short] of [["in", false], ["thou", false], ["mm", true], ["um", true]]) {
    const check = sizesAgainstBore(sizes(honeTo), measuredBore(bore(measured), unit), unit);
    assert.equal(check.honeShort, short, unit);
  }
  assert.equal(sizesAgainstBore(null, measuredBore(bore(measured), "mm"), "mm").words, "", "no sizes");
  assert.equal(sizesAgainstBore(sizes(honeTo), null, "mm").words, "", "no bore");
});
