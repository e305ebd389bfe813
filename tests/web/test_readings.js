// web/readings.js over the real module: which readings are taken, which
// runs give the taper and the out-of-round, which reading a rule picks, the
// verdicts against limits at and around the figure, and the words.
//   PISTFIT_SITE=build/test-wasm/site node --no-warnings tests/web/test_readings.js
import "./page_module.js";
import test from "node:test";
import assert from "node:assert/strict";
import { measureBore, readingKey, HEIGHTS, DIRECTIONS, DEFAULT_RULES, TAPER_DEFINITIONS, OUT_OF_ROUND_DEFINITIONS }
  from "../../web/logic/readings.js";
import { SETTINGS, settingChoices } from "../../web/logic/facts.js";
import { runKey } from "../../web/logic/sheetruns.js";
import { emptyState, emptyRow } from "../../web/logic/record.js";

const NO_LIMITS = { taper: "", outOfRound: "", unit: "in" };

const describe = (readings, unit, rule, limits) =>
  "measureBore(" + [readings, unit, rule, limits].map((a) => JSON.stringify(a)).join(", ") + ")";

// The figures without their words, which the last tests check.
const figure = (found) => found === null ? null : (({ words, ...rest }) => rest)(found);

// Each case: {readings, unit, rule, limits} and the fields expected of the
// result, taper and out-of-round without their words.
async function assertCases(cases) {
  for (const { readings, unit = "in", rule = "largest", limits = NO_LIMITS, expect } of cases) {
    const result = await measureBore(readings, unit, rule, limits);
    const seen = { ...result, taper: figure(result.taper), outOfRound: figure(result.outOfRound) };
    for (const [field, want] of Object.entries(expect))
      assert.deepEqual(seen[field], want, describe(readings, unit, rule, limits) + ": " + field);
  }
}

const inches = (args, printed, more) => ({ args, printed, verdict: null, ...more });
const ALL_EQUAL = Object.fromEntries(HEIGHTS.flatMap((h) => DIRECTIONS.map((d) => [readingKey(h, d), "3.0030"])));

test("readingKey names a reading by its height and direction", () => {
  assert.equal(readingKey(2, "pin"), "2-pin");
});

test("the readings taken, and the runs of taper and out-of-round", async () => {
  await assertCases([
    { readings: ALL_EQUAL, expect: {
      taper: inches(["-b", "3.0030", "-p", "3.0030"], ["0.0000", "0.0000"], { direction: "thrust", wider: "neither" }),
      outOfRound: inches(["-b", "3.0030", "-p", "3.0030"], ["0.0000", "0.0000"], { height: 1 }),
      fitting: { key: "1-thrust", height: 1, direction: "thrust", text: "3.0030" }, refused: [] } },
    // One direction only: a taper, no out-of-round.
    { readings: { "1-thrust": "3.0040", "2-thrust": "3.0020", "3-thrust": "3.0010" }, rule: "thrust-2", expect: {
      taper: inches(["-b", "3.0040", "-p", "3.0010"], ["0.0030", "0.0762"], { direction: "thrust", wider: "top" }),
      outOfRound: null,
      fitting: { key: "2-thrust", height: 2, direction: "thrust", text: "3.0020" } } },
    // A single reading is printed, and is the largest.
    { readings: { "2-pin": "3.0015", "1-thrust": "" }, expect: {
      given: [{ key: "2-pin", height: 2, direction: "pin", text: "3.0015", printed: ["3.0015", "76.2381"] }],
      taper: null, outOfRound: null, refused: [],
      fitting: { key: "2-pin", height: 2, direction: "pin", text: "3.0015" } } },
    // Thou move the point three places for the program.
    { readings: { "1-thrust": "3001.5", "1-pin": "3000.5", "3-thrust": "3000.5" }, unit: "thou", expect: {
      taper: inches(["-b", "3.0015", "-p", "3.0005"], ["0.0010", "0.0254"], { direction: "thrust", wider: "top" }),
      outOfRound: inches(["-b", "3.0015", "-p", "3.0005"], ["0.0010", "0.0254"], { height: 1 }) } },
    // Micrometres too, with -m; the larger reading is the bore of each run,
    // so the bottom larger gives a taper of that size.
    { readings: { "1-thrust": "76200", "3-thrust": "76210", "1-pin": "76230" }, unit: "um", expect: {
      given: [
        { key: "1-thrust", height: 1, direction: "thrust", text: "76200", printed: ["3.0000", "76.2000"] },
        { key: "1-pin", height: 1, direction: "pin", text: "76230", printed: ["3.0012", "76.2300"] },
        { key: "3-thrust", height: 3, direction: "thrust", text: "76210", printed: ["3.0004", "76.2100"] }],
      taper: inches(["-m", "-b", "76.210", "-p", "76.200"], ["0.0004", "0.0100"], { direction: "thrust", wider: "bottom" }),
      outOfRound: inches(["-m", "-b", "76.230", "-p", "76.200"], ["0.0012", "0.0300"], { height: 1 }),
      fitting: { key: "1-pin", height: 1, direction: "pin", text: "76230" } } },
    // Taper is a size: the bottom wider in both directions, the larger size
    // is the bore's taper; the ends wider opposite ways, the larger size,
    // whichever end it is.
    { readings: { "1-thrust": "3", "3-thrust": "3.002", "1-pin": "2.999", "3-pin": "3.003" }, expect: {
      taper: inches(["-b", "3.003", "-p", "2.999"], ["0.0040", "0.1016"], { direction: "pin", wider: "bottom" }) } },
    { readings: { "1-thrust": "3", "3-thrust": "3.002", "1-pin": "3.0040", "3-pin": "3.0010" }, expect: {
      taper: inches(["-b", "3.0040", "-p", "3.0010"], ["0.0030", "0.0762"], { direction: "pin", wider: "top" }) } },
    { readings: { "1-thrust": "3.0040", "3-thrust": "3.0010", "1-pin": "3", "3-pin": "3.0035" }, expect: {
      taper: inches(["-b", "3.0035", "-p", "3"], ["0.0035", "0.0889"], { direction: "pin", wider: "bottom" }) } },
    { readings: { "1-thrust": "86.010", "3-thrust": "86.025", "1-pin": "86.012", "3-pin": "86.010" }, unit: "mm",
      expect: { taper: inches(["-m", "-b", "86.025", "-p", "86.010"], ["0.0006", "0.0150"],
        { direction: "thrust", wider: "bottom" }) } },
  ]);
});

test("ties go to the first in order, compared in the unit's own system", async () => {
  await assertCases([
    // Equal tapers: thrust. Equal out-of-round: the top. Equal largest
    // readings: 1-pin before 2-thrust.
    { readings: { "1-thrust": "3.0020", "3-thrust": "3.0010", "1-pin": "3.0030", "3-pin": "3.0020",
      "2-thrust": "3.0030", "2-pin": "3.0020" }, expect: {
      taper: inches(["-b", "3.0020", "-p", "3.0010"], ["0.0010", "0.0254"], { direction: "thrust", wider: "top" }),
      outOfRound: inches(["-b", "3.0030", "-p", "3.0020"], ["0.0010", "0.0254"], { height: 1 }),
      fitting: { key: "1-pin", height: 1, direction: "pin", text: "3.0030" } } },
    // Equal in inches as printed, the pin larger in millimetres: in inches
    // the thrust reading is taken first, and the out-of-round is the size of
    // thrust less pin.
    { readings: { "1-thrust": "3.00001", "1-pin": "3.00004" }, unit: "in", expect: {
      outOfRound: inches(["-b", "3.00001", "-p", "3.00004"], ["0.0000", "0.0008"], { height: 1 }),
      fitting: { key: "1-thrust", height: 1, direction: "thrust", text: "3.00001" } } },
    { readings: { "1-thrust": "76.2000", "1-pin": "76.2010" }, unit: "mm", expect: {
      given: [
        { key: "1-thrust", height: 1, direction: "thrust", text: "76.2000", printed: ["3.0000", "76.2000"] },
        { key: "1-pin", height: 1, direction: "pin", text: "76.2010", printed: ["3.0000", "76.2010"] }],
      outOfRound: inches(["-m", "-b", "76.2010", "-p", "76.2000"], ["0.0000", "0.0010"], { height: 1 }),
      fitting: { key: "1-pin", height: 1, direction: "pin", text: "76.2010" } } },
  ]);
});

test("readings not read whole and above zero are refused and used for nothing", async () => {
  const refusedWords = (key, text, words, fix) => ({ key, text, words, fix });
  // [text, words, fix]: a fix only where a plain edit of the text mends it.
  const cases = [
    ["3,004", "Thrust reading at height 1 (top), “3,004”: The program reads this as 3 inches: the program " +
      "stops at the comma in 3,004. Write 3.004, with a point.", "3.004"],
    ["3,004.5", "Thrust reading at height 1 (top), “3,004.5”: The program reads this as 3 inches: the program " +
      "stops at the comma in 3,004.5, which looks like a thousands separator. Write it without the separator, " +
      "as 3004.5.", "3004.5"],
    ["\u22123.004", "Thrust reading at height 1 (top), “\u22123.004”: “\u22123.004” has a typographic minus sign " +
      "(−), which the program does not read: the program reads it as 0, as if it were not given.", "-3.004"],
    ["3.0l2", "Thrust reading at height 1 (top), “3.0l2”: The program reads this as 3.0 inches: the program " +
      "ignores “l2” in 3.0l2.", null],
    [" ", "Thrust reading at height 1 (top), “ ”: The program finds no number in it.", null],
    ["abc", "Thrust reading at height 1 (top), “abc”: The program finds no number in it."],
    ["0", "Thrust reading at height 1 (top), “0”: The program reads it as a value at or below zero; " +
      "a measured size is above zero."],
    ["-3.0040", "Thrust reading at height 1 (top), “-3.0040”: The program reads it as a value at or below " +
      "zero; a measured size is above zero."],
    ["3.0040 in", "Thrust reading at height 1 (top), “3.0040 in”: The program reads this as 3.0040 inches: " +
      "the program ignores “ in” in 3.0040 in. The unit is chosen in the list beside the value."],
    ["1e400", "Thrust reading at height 1 (top), “1e400”: The program reads it as beyond the largest number " +
      "it can hold, so it is no size."],
  ];
  for (const [text, words, fix = null] of cases) {
    const readings = { "1-thrust": text, "3-thrust": "3.0010", "1-pin": "3.0030", "3-pin": "3.0010" };
    await assertCases([{ readings, rule: "thrust-1", expect: {
      refused: [{ ...refusedWords("1-thrust", text, words, fix), height: 1, direction: "thrust" }],
      given: [
        { key: "1-pin", height: 1, direction: "pin", text: "3.0030", printed: ["3.0030", "76.2762"] },
        { key: "3-thrust", height: 3, direction: "thrust", text: "3.0010", printed: ["3.0010", "76.2254"] },
        { key: "3-pin", height: 3, direction: "pin", text: "3.0010", printed: ["3.0010", "76.2254"] }],
      taper: inches(["-b", "3.0030", "-p", "3.0010"], ["0.0020", "0.0508"], { direction: "pin", wider: "top" }),
      outOfRound: inches(["-b", "3.0010", "-p", "3.0010"], ["0.0000", "0.0000"], { height: 3 }),
      fitting: null,
      fittingWords: "The piston is to be fitted to the thrust reading at height 1 (top), which the program " +
        "does not read as a size: mend it, or choose another reading." } }]);
  }
  await assertCases([{ readings: { "2-pin": "abc" }, expect: { given: [], fitting: null,
    fittingWords: "No reading is given that the program reads whole and above zero, so there is no bore " +
      "to fit a piston to." } }]);
});

test("the verdicts at, just under and just over each limit, in each unit", async () => {
  // A taper of 0.0030 in. (0.0762 mm) and an out-of-round as large.
  const readings = { "1-thrust": "3.0040", "3-thrust": "3.0010", "1-pin": "3.0010" };
  const notUsed = (name) => "The " + name + " limit is not used: give it as a plain number above zero, such as 0.0010.";
  const cases = [
    [{ taper: "0.003", outOfRound: "0.0031", unit: "in" }, "within", "within", ""],
    [{ taper: "0.0029", outOfRound: "0.00299", unit: "in" }, "over", "over", ""],
    [{ taper: "3", outOfRound: "2.9999", unit: "thou" }, "within", "over", ""],
    [{ taper: "0.0762", outOfRound: "0.0761", unit: "mm" }, "within", "over", ""],
    [{ taper: "76.19", outOfRound: "76.20", unit: "um" }, "over", "within", ""],
    [{ taper: "", outOfRound: "", unit: "um" }, null, null, ""],
    [{ taper: "0", outOfRound: "-1", unit: "in" }, null, null, notUsed("taper") + " " + notUsed("out-of-round")],
    [{ taper: "abc", outOfRound: "0.003", unit: "in" }, null, "within", notUsed("taper")],
    [{ taper: "0.0030", outOfRound: "3e-3", unit: "in" }, "within", null, notUsed("out-of-round")],
    [{ taper: "0.001", outOfRound: "", unit: "yards" }, null, null,
      "The taper limit is not used: its unit is not one the page knows."],
  ];
  for (const [limits, taper, outOfRound, limitsProblem] of cases) {
    const result = await measureBore(readings, "in", "largest", limits);
    assert.deepEqual([result.taper.verdict, result.outOfRound.verdict, result.limitsProblem],
      [taper, outOfRound, limitsProblem], describe(readings, "in", "largest", limits));
  }
  // A bore wider at the bottom is judged by its taper's size: over the
  // limit below it, within at it.
  const wideBottom = { "1-thrust": "86.010", "3-thrust": "86.025", "1-pin": "86.012", "3-pin": "86.010" };
  for (const [taper, verdict] of [["0.010", "over"], ["0.0149", "over"], ["0.015", "within"], ["15", "within"]]) {
    const limits = { taper, outOfRound: "", unit: taper === "15" ? "um" : "mm" };
    assert.equal((await measureBore(wideBottom, "mm", "largest", limits)).taper.verdict, verdict,
      describe(wideBottom, "mm", "largest", limits));
  }
});

test("the words, with the figures in the bore's unit", async () => {
  const readings = { "1-thrust": "3004", "3-thrust": "3001", "1-pin": "3001", "2-pin": "3002" };
  const cases = [
    ["thou", "thrust-1", { taper: "2", outOfRound: "3", unit: "thou" }, {
      taper: "Taper 3.0 thou (0.0030 in., 0.0762 mm), in the thrust direction: the bore is larger at the top " +
        "than at the bottom (top 3004.0 thou, bottom 3001.0 thou). Over the taper limit of 2 thou: the bore " +
        "must be honed or bored before a piston is fitted.",
      outOfRound: "Out-of-round 3.0 thou (0.0030 in., 0.0762 mm), at height 1 (top): thrust 3004.0 thou, " +
        "pin 3001.0 thou. Within the out-of-round limit of 3 thou.",
      fittingWords: "The piston is fitted to the thrust reading at height 1 (top), 3004.0 thou." }],
    ["thou", "thrust-2", { taper: "", outOfRound: "0.003", unit: "in" }, {
      taper: "Taper 3.0 thou (0.0030 in., 0.0762 mm), in the thrust direction: the bore is larger at the top " +
        "than at the bottom (top 3004.0 thou, bottom 3001.0 thou).",
      outOfRound: "Out-of-round 3.0 thou (0.0030 in., 0.0762 mm), at height 1 (top): thrust 3004.0 thou, " +
        "pin 3001.0 thou. Within the out-of-round limit of 0.003 in.",
      fittingWords: "No thrust reading at height 2 (middle) is given, so there is no bore to fit a piston to." }],
  ];
  for (const [unit, rule, limits, want] of cases) {
    const result = await measureBore(readings, unit, rule, limits);
    assert.deepEqual({ taper: result.taper.words, outOfRound: result.outOfRound.words,
      fittingWords: result.fittingWords }, want, describe(readings, unit, rule, limits));
  }
  const inInches = { "1-thrust": "3", "3-thrust": "3.002", "2-thrust": "3.001", "2-pin": "3.0010" };
  const result = await measureBore(inInches, "in", "largest", NO_LIMITS);
  assert.deepEqual([result.taper.words, result.outOfRound.words, result.fittingWords], [
    "Taper 0.0020 in. (0.0508 mm), in the thrust direction: the bore is larger at the bottom than at the top " +
      "(top 3.0000 in., bottom 3.0020 in.).",
    "Out-of-round 0.0000 in. (0.0000 mm), at height 2 (middle): thrust 3.0010 in., pin 3.0010 in.",
    "The largest reading, the thrust reading at height 3 (bottom), 3.0020 in., is the bore the piston is fitted to.",
  ], describe(inInches, "in", "largest", NO_LIMITS));
});

// Each rule the page offers has its definition, one sentence, the default
// rules the first offered.
test("the definitions of each rule", () => {
  for (const [name, definitions, rule] of [["taperRule", TAPER_DEFINITIONS, DEFAULT_RULES.taper],
    ["outOfRoundRule", OUT_OF_ROUND_DEFINITIONS, DEFAULT_RULES.outOfRound]]) {
    const choices = settingChoices(SETTINGS.find((setting) => setting.name === name));
    assert.deepEqual(Object.keys(definitions), choices, name + ": a definition for each choice");
    assert.equal(choices[0], rule, name + ": the default");
    for (const definition of Object.values(definitions))
      assert.match(definition, /^[A-Z][^.]*\.$/, "one sentence: " + definition);
  }
  assert.notEqual(TAPER_DEFINITIONS.direction, TAPER_DEFINITIONS.largest);
  assert.notEqual(OUT_OF_ROUND_DEFINITIONS.height, OUT_OF_ROUND_DEFINITIONS.largest);
});

const LARGEST = { taper: "largest", outOfRound: "largest" };
const describeRules = (readings, unit, rules, limits) =>
  "measureBore(" + [readings, unit, "largest", limits, rules].map((a) => JSON.stringify(a)).join(", ") + ")";

// The rules of the largest readings: one run each, the larger reading the
// program's bore; ties go to the first in order (thrust before pin, top
// before bottom); a figure needs a reading at each of its ends.
test("the taper and the out-of-round of the largest readings", async () => {
  const mm = (args, printed, more) => ({ args: ["-m", ...args], printed, verdict: null, ...more });
  const cases = [
    ["the example: bottom wider, the pin smallest at the top",
      { "1-thrust": "86.0120", "1-pin": "86.0100", "3-thrust": "86.0250", "3-pin": "86.0150" }, "mm", LARGEST, {
        taper: mm(["-b", "86.0250", "-p", "86.0120"], ["0.0005", "0.0130"], { top: "1-thrust", bottom: "3-thrust", wider: "bottom" }),
        outOfRound: mm(["-b", "86.0250", "-p", "86.0100"], ["0.0006", "0.0150"], { thrust: "3-thrust", pin: "1-pin" }) }],
    ["top wider; the smallest pin reading in the middle",
      { "1-thrust": "3.0040", "1-pin": "3.0030", "2-pin": "3.0005", "3-thrust": "3.0010", "3-pin": "3.0020" }, "in", LARGEST, {
        taper: inches(["-b", "3.0040", "-p", "3.0020"], ["0.0020", "0.0508"], { top: "1-thrust", bottom: "3-pin", wider: "top" }),
        outOfRound: inches(["-b", "3.0040", "-p", "3.0005"], ["0.0035", "0.0889"], { thrust: "1-thrust", pin: "2-pin" }) }],
    ["ties: thrust before pin, top before bottom",
      { "1-thrust": "3.0020", "1-pin": "3.0020", "2-thrust": "3.0020", "2-pin": "3.0010", "3-thrust": "3.0010", "3-pin": "3.0010" },
      "in", LARGEST, {
        taper: inches(["-b", "3.0020", "-p", "3.0010"], ["0.0010", "0.0254"], { top: "1-thrust", bottom: "3-thrust", wider: "top" }),
        outOfRound: inches(["-b", "3.0020", "-p", "3.0010"], ["0.0010", "0.0254"], { thrust: "1-thrust", pin: "2-pin" }) }],
    ["every reading equal", ALL_EQUAL, "in", LARGEST, {
      taper: inches(["-b", "3.0030", "-p", "3.0030"], ["0.0000", "0.0000"], { top: "1-thrust", bottom: "3-thrust", wider: "neither" }),
      outOfRound: inches(["-b", "3.0030", "-p", "3.0030"], ["0.0000", "0.0000"], { thrust: "1-thrust", pin: "1-pin" }) }],
    ["the pin larger than the thrust: still a size",
      { "1-thrust": "3.0010", "2-pin": "3.0050", "3-pin": "3.0040" }, "in", LARGEST, {
        taper: inches(["-b", "3.0040", "-p", "3.0010"], ["0.0030", "0.0762"], { top: "1-thrust", bottom: "3-pin", wider: "bottom" }),
        outOfRound: inches(["-b", "3.0040", "-p", "3.0010"], ["0.0030", "0.0762"], { thrust: "1-thrust", pin: "3-pin" }) }],
    ["no pin reading: a taper, no out-of-round", { "1-thrust": "3.0030", "3-thrust": "3.0010" }, "in", LARGEST, {
      taper: inches(["-b", "3.0030", "-p", "3.0010"], ["0.0020", "0.0508"], { top: "1-thrust", bottom: "3-thrust", wider: "top" }),
      outOfRound: null }],
    ["no bottom reading: no taper", { "1-pin": "3.0030", "2-thrust": "3.0040", "2-pin": "3.0010" }, "in", LARGEST, {
      taper: null,
      outOfRound: inches(["-b", "3.0040", "-p", "3.0010"], ["0.0030", "0.0762"], { thrust: "2-thrust", pin: "2-pin" }) }],
    ["a refused reading is no end", { "1-thrust": "abc", "1-pin": "3.0030", "3-thrust": "3.0050", "3-pin": "0" }, "in", LARGEST, {
      taper: inches(["-b", "3.0050", "-p", "3.0030"], ["0.0020", "0.0508"], { top: "1-pin", bottom: "3-thrust", wider: "bottom" }),
      outOfRound: inches(["-b", "3.0050", "-p", "3.0030"], ["0.0020", "0.0508"], { thrust: "3-thrust", pin: "1-pin" }) }],
    ["one rule each way, the other the default",
      { "1-thrust": "3.0040", "1-pin": "3.0010", "3-thrust": "3.0010", "3-pin": "3.0045" }, "in",
      { taper: "largest", outOfRound: "height" }, {
        taper: inches(["-b", "3.0045", "-p", "3.0040"], ["0.0005", "0.0127"], { top: "1-thrust", bottom: "3-pin", wider: "bottom" }),
        outOfRound: inches(["-b", "3.0045", "-p", "3.0010"], ["0.0035", "0.0889"], { height: 3 }) }],
    ["the default taper, the largest out-of-round",
      { "1-thrust": "3.0040", "1-pin": "3.0010", "3-thrust": "3.0010", "3-pin": "3.0045" }, "in",
      { taper: "direction", outOfRound: "largest" }, {
        taper: inches(["-b", "3.0045", "-p", "3.0010"], ["0.0035", "0.0889"], { direction: "pin", wider: "bottom" }),
        outOfRound: inches(["-b", "3.0040", "-p", "3.0010"], ["0.0030", "0.0762"], { thrust: "1-thrust", pin: "1-pin" }) }],
  ];
  for (const [what, readings, unit, rules, want] of cases) {
    const result = await measureBore(readings, unit, "largest", NO_LIMITS, rules);
    assert.deepEqual({ taper: figure(result.taper), outOfRound: figure(result.outOfRound) }, want,
      what + ": " + describeRules(readings, unit, rules, NO_LIMITS));
  }
});

test("without rules, and with the default rules, the figures are the same", async () => {
  const readings = { "1-thrust": "3.0040", "1-pin": "3.0010", "3-thrust": "3.0010", "3-pin": "3.0045", "2-pin": "3.0001" };
  const limits = { taper: "0.003", outOfRound: "0.003", unit: "in" };
  assert.deepEqual(await measureBore(readings, "in", "thrust-1", limits, DEFAULT_RULES),
    await measureBore(readings, "in", "thrust-1", limits), describeRules(readings, "in", DEFAULT_RULES, limits));
});

test("the words of the largest readings say where the figure comes from", async () => {
  const readings = { "1-thrust": "86.0120", "1-pin": "86.0100", "3-thrust": "86.0250", "3-pin": "86.0150" };
  const cases = [
    ["mm", NO_LIMITS, {
      taper: "Taper 0.0130 mm (0.0005 in.), the larger top reading less the larger bottom reading: the bore is " +
        "larger at the bottom than at the top (top 86.0120 mm, bottom 86.0250 mm).",
      outOfRound: "Out-of-round 0.0150 mm (0.0006 in.), the largest thrust reading less the smallest pin reading: " +
        "thrust 86.0250 mm (bottom), pin 86.0100 mm (top)." }],
    ["mm", { taper: "0.010", outOfRound: "0.015", unit: "mm" }, {
      taper: "Taper 0.0130 mm (0.0005 in.), the larger top reading less the larger bottom reading: the bore is " +
        "larger at the bottom than at the top (top 86.0120 mm, bottom 86.0250 mm). Over the taper limit of " +
        "0.010 mm: the bore must be honed or bored before a piston is fitted.",
      outOfRound: "Out-of-round 0.0150 mm (0.0006 in.), the largest thrust reading less the smallest pin reading: " +
        "thrust 86.0250 mm (bottom), pin 86.0100 mm (top). Within the out-of-round limit of 0.015 mm." }],
  ];
  for (const [unit, limits, want] of cases) {
    const result = await measureBore(readings, unit, "largest", limits, LARGEST);
    assert.deepEqual({ taper: result.taper.words, outOfRound: result.outOfRound.words }, want,
      describeRules(readings, unit, LARGEST, limits));
  }
  const shapes = [
    [{ "1-thrust": "3.0030", "3-pin": "3.0010" }, "the bore is larger at the top than at the bottom (top 3.0030 in., bottom 3.0010 in.)."],
    [{ "1-pin": "3.0010", "3-pin": "3.0010" }, "the bore is the same at the top and the bottom (top 3.0010 in., bottom 3.0010 in.)."],
  ];
  for (const [shape, end] of shapes) {
    const words = (await measureBore(shape, "in", "largest", NO_LIMITS, LARGEST)).taper.words;
    assert.ok(words.endsWith(end), describeRules(shape, "in", LARGEST, NO_LIMITS) + ": " + words);
  }
});

// A row run under one rule is not the run of the row under another: a
// change of any rule runs the row again, and a run begun before it is
// not taken.
test("a row's run depends on the rules of the fitting reading, taper and out-of-round", () => {
  const { sheet, band } = emptyState();
  const row = emptyRow("1");
  row.readings["1-thrust"] = "3.0010";
  const before = runKey(row, sheet, band);
  for (const [name, rule] of [["fitRule", "thrust-1"], ["taperRule", "largest"], ["outOfRoundRule", "largest"]]) {
    const changed = { ...sheet, [name]: rule };
    assert.notEqual(runKey(row, changed, band), before, name + " " + rule + ": the row's run key");
  }
});
