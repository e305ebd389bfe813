// web/logic/fields.js over the built site's module: which of the engine's
// number settings are not read whole, in what words, and the plain edit
// that mends each; a fix is offered only where it gives a value that reads.
//   PISTFIT_SITE=build/test-wasm/site node --no-warnings tests/web/test_fields.js
import "./page_module.js";
import test from "node:test";
import assert from "node:assert/strict";
import { emptyState } from "../../web/logic/record.js";
import { fieldProblems, bandFieldProblems } from "../../web/logic/fields.js";

// A state with one setting typed: [part, name, text].
function stateWith(part, name, text) {
  const state = emptyState();
  if (part === "band")
    state.band[name] = text;
  else if (part === "sheet")
    state.sheet[name] = text;
  else
    state.sheet[part][name] = text;
  return state;
}

test("each number setting read or refused, with its fix", async () => {
  // [part, name, text, words or null for read whole, fix]
  const cases = [
    ["band", "min", "\u22120.010", "The band's minimum “\u22120.010” is not used: it is not a plain number.", "-0.010"],
    ["band", "max", "0,030", "The band's maximum “0,030” is not used: it is not a plain number.", "0.030"],
    ["band", "max", "1,000.5", "The band's maximum “1,000.5” is not used: it is not a plain number.", "1000.5"],
    ["band", "min", "\u22120,010", "The band's minimum “\u22120,010” is not used: it is not a plain number.", "-0.010"],
    ["band", "min", "-0.010", null, null],
    // A typographic minus before no number: its fix would read no better.
    ["band", "min", "\u2212x", "The band's minimum “\u2212x” is not used: it is not a plain number.", null],
    ["band", "min", " ", null, null],
    ["limits", "taper", "0.0l0", "The taper limit “0.0l0” is not used: it is not a plain number.", null],
    ["limits", "outOfRound", "1e-3", "The out-of-round limit “1e-3” is not used: it is not a plain number.", null],
    ["limits", "taper", ",", "The taper limit “,” is not used: it is not a plain number.", null],
    ["boreTo", "target", "0,030", "The target clearance “0,030” is not read whole: the program stops at the comma in " +
      "0,030.", "0.030"],
    ["boreTo", "allowance", "1e-2", null, null],
    ["boreTo", "allowance", "0.02 mm", "The honing allowance “0.02 mm” is not read whole: the program ignores “ mm” " +
      "in 0.02 mm.", null],
    ["header", "temperatureBlock", "20,5", "The block temperature “20,5” is not read whole: the program stops at the " +
      "comma in 20,5.", "20.5"],
    ["header", "temperaturePistons", "\u22125", "The piston temperature “\u22125” is not read whole: “\u22125” has a " +
      "typographic minus sign (−), which the program does not read.", "-5"],
    ["header", "temperatureBlock", "21", null, null],
    // The master of a dial's deviations is a size: read whole and above zero.
    ["sheet", "master", "86,000", "The master “86,000” is not read whole: the program stops at the comma in 86,000.",
      "86.000"],
    ["sheet", "master", "0", "The master “0” is not used: it reads as a value at or below zero, and a size is above " +
      "zero.", null],
    ["sheet", "master", "-86", "The master “-86” is not used: it reads as a value at or below zero, and a size is " +
      "above zero.", null],
    ["sheet", "master", "86.000", null, null],
    ["sheet", "master", "+3.5", null, null],
  ];
  for (const [part, name, text, words, fix] of cases) {
    const state = stateWith(part, name, text);
    const problems = await fieldProblems(state);
    const what = JSON.stringify({ part, name, text });
    assert.deepEqual(problems.map((p) => [p.field.part, p.field.name, p.text, p.words, p.fix]),
      words === null ? [] : [[part, name, text, words, fix]], what);
    if (part === "band")
      assert.deepEqual(bandFieldProblems(state), problems, what + ": the band's at once");
  }
});
