// web/logic/deviation.js over the built site's module: a dial gauge's
// deviation from its master made a size by one run of the program, or
// refused in words with its fix; and the master read or refused.
//   PISTFIT_SITE=build/test-wasm/site node --no-warnings tests/web/test_deviation.js
import "./page_module.js";
import test from "node:test";
import assert from "node:assert/strict";
import { readMaster, sizeOfDeviation, NO_MASTER } from "../../web/logic/deviation.js";
import { measureBore } from "../../web/logic/readings.js";
import { runKey } from "../../web/logic/sheetruns.js";
import { emptyState, emptyRow } from "../../web/logic/record.js";

const BELOW_ZERO = "The deviation takes the size to zero or below: check it and the master.";

test("a deviation from the master is a size, one run", async () => {
  // [master, deviation, unit (the bore column's, the master's too), printed size and vector, or the words]
  const cases = [
    ["86.000", "0.004", "mm", { printed: ["3.3860", "86.0040"], args: ["-m", "-p", "86.000", "-c", "0.004"] }],
    ["86.000", "+0.004", "mm", { printed: ["3.3860", "86.0040"], args: ["-m", "-p", "86.000", "-c", "+0.004"] }],
    ["86.000", "-0.004", "mm", { printed: ["3.3857", "85.9960"], args: ["-m", "-b", "86.000", "-c", "0.004"] }],
    ["86.000", " -0.004 ", "mm", { printed: ["3.3857", "85.9960"], args: ["-m", "-b", "86.000", "-c", "0.004"] }],
    ["86.000", "0", "mm", { printed: ["3.3858", "86.0000"], args: ["-m", "-p", "86.000", "-b", "86.000"] }],
    ["86.000", "-0.000", "mm", { printed: ["3.3858", "86.0000"], args: ["-m", "-p", "86.000", "-b", "86.000"] }],
    ["3.5000", "0.0015", "in", { printed: ["3.5015", "88.9381"], args: ["-p", "3.5000", "-c", "0.0015"] }],
    ["3.5000", "-0.0015", "in", { printed: ["3.4985", "88.8619"], args: ["-b", "3.5000", "-c", "0.0015"] }],
    ["3500", "1.5", "thou", { printed: ["3.5015", "88.9381"], args: ["-p", "3.500", "-c", "0.0015"] }],
    ["3500", "-1.5", "thou", { printed: ["3.4985", "88.8619"], args: ["-b", "3.500", "-c", "0.0015"] }],
    ["86000", "-4", "um", { printed: ["3.3857", "85.9960"], args: ["-m", "-b", "86.000", "-c", "0.004"] }],
    ["86000", "12.5", "um", { printed: ["3.3863", "86.0125"], args: ["-m", "-p", "86.000", "-c", "0.0125"] }],
    // The size at zero or below, and beyond the program's numbers.
    ["86.000", "-86.5", "mm", { why: BELOW_ZERO, fix: null }],
    ["86.000", "-86", "mm", { why: BELOW_ZERO, fix: null }],
    ["3.5", "-3500", "thou", { why: BELOW_ZERO, fix: null }],
    ["86.000", "1e400", "mm", { why: "The size from this deviation is beyond the program's numbers.", fix: null }],
    // Unreadable deviations, with the plain edit that mends them.
    ["86.000", "abc", "mm", { why: "The program finds no number in it.", fix: null }],
    ["86.000", "", "mm", { why: "The program finds no number in it.", fix: null }],
    ["86.000", "0,004", "mm", { why: "The program reads this as 0 millimetres: the program stops at the comma in " +
      "0,004. Write 0.004, with a point.", fix: "0.004" }],
    ["86.000", "−0.004", "mm", { why: "“−0.004” has a typographic minus sign (−), which the program does not read: " +
      "the program reads it as 0, as if it were not given.", fix: "-0.004" }],
    ["86.000", "0.004mm", "mm", { why: "The program reads this as 0.004 millimetres: the program ignores " +
      "“mm” in 0.004mm. The unit is chosen in the list beside the value.", fix: null }],
  ];
  for (const [masterText, deviation, unit, expected] of cases) {
    const master = await readMaster(masterText, unit);
    assert.equal(master.problem, undefined, JSON.stringify({ masterText, unit }));
    assert.deepEqual(await sizeOfDeviation(master.input, deviation, unit), expected,
      JSON.stringify({ masterText, deviation, unit }));
  }
});

test("a master not read whole, at zero or below, or not given is none", async () => {
  // [master, unit, words]
  const cases = [
    ["", "mm", NO_MASTER],
    ["  ", "mm", NO_MASTER],
    ["0", "mm", "The master “0” is not used: it reads as a value at or below zero, and a size is above zero."],
    ["-86", "mm", "The master “-86” is not used: it reads as a value at or below zero, and a size is above zero."],
    ["86,000", "mm", "The master “86,000” is not used: The program reads this as 86 millimetres: the program stops " +
      "at the comma in 86,000. Write 86.000, with a point."],
  ];
  for (const [text, unit, words] of cases)
    assert.equal((await readMaster(text, unit)).problem, words, JSON.stringify({ text, unit }));
});

test("a bore of deviations is measured on the sizes, and nothing without a master", async () => {
  const limits = { taper: "0.010", outOfRound: "", unit: "mm" };
  const readings = { "1-thrust": "0.004", "3-thrust": "-0.010", "1-pin": "+0.002", "3-pin": "0,001" };
  const measured = await measureBore(readings, "mm", "largest", limits, undefined, await readMaster("86.000", "mm"));
  const given = measured.given.map(({ key, text, deviation }) => [key, text, deviation]);
  assert.deepEqual(given, [["1-thrust", "86.0040", "0.004"], ["1-pin", "86.0020", "+0.002"],
    ["3-thrust", "85.9900", "-0.010"]], JSON.stringify(readings));
  assert.deepEqual(measured.refused.map(({ key, fix }) => [key, fix]), [["3-pin", "0.001"]], JSON.stringify(readings));
  assert.deepEqual([measured.taper.printed, measured.taper.verdict, measured.taper.args],
    [["0.0006", "0.0140"], "over", ["-m", "-b", "86.0040", "-p", "85.9900"]], JSON.stringify(readings));
  assert.deepEqual(measured.fitting, { key: "1-thrust", height: 1, direction: "thrust", text: "86.0040" });
  for (const master of ["", "0"]) {
    const none = await measureBore(readings, "mm", "largest", limits, undefined, await readMaster(master, "mm"));
    assert.deepEqual([none.given, none.refused, none.taper, none.outOfRound, none.fitting],
      [[], [], null, null, null], JSON.stringify(master));
  }
});

// A row run on one master or mode is not the run of the row on another.
test("a row's run depends on what the readings are and on the master", () => {
  const { sheet, band } = emptyState();
  const row = emptyRow("1");
  row.readings["1-thrust"] = "0.004";
  const before = runKey(row, sheet, band);
  for (const [name, value] of [["readingMode", "deviation"], ["master", "86.000"]]) {
    const changed = { ...sheet, [name]: value };
    assert.notEqual(runKey(row, changed, band), before, name + " " + value + ": the row's run key");
  }
});
