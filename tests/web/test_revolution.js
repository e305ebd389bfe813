// web/logic/revolution.js over the built site's module: a reading a
// revolution of the dial away from every other reading of its bore is
// flagged, each difference a run of the program.
//   PISTFIT_SITE=build/test-wasm/site node --no-warnings tests/web/test_revolution.js
import "./page_module.js";
import test from "node:test";
import assert from "node:assert/strict";
import { missedRevolutions, revolutionProblem } from "../../web/logic/revolution.js";

test("a reading a revolution away from every other is flagged", async () => {
  const mm = (text) => ["0", text];
  const reading = (key, text) => ({ key, printed: mm(text) });
  const bore = [reading("1-thrust", "86.012"), reading("1-pin", "86.010"), reading("2-thrust", "86.112"),
    reading("2-pin", "86.011")];
  // [what, readings, revolution, unit, flagged]
  const cases = [
    ["one reading off by a revolution of 0.1 mm", bore, "0.1", "mm", ["2-thrust"]],
    ["half a revolution exactly: flagged", bore, "0.2", "mm", ["2-thrust"]],
    ["just under half a revolution: not", bore, "0.2002", "mm", []],
    ["in µm", bore, "100", "um", ["2-thrust"]],
    ["two readings only", bore.slice(2, 4).concat([]).slice(0, 2), "0.1", "mm", []],
    ["no revolution", bore, "", "mm", []],
    ["all apart from each other", [reading("1-thrust", "86.0"), reading("1-pin", "86.1"), reading("2-pin", "86.2")],
      "0.1", "mm", ["1-thrust", "1-pin", "2-pin"]],
  ];
  for (const [what, given, revolution, unit, flagged] of cases)
    assert.deepEqual(await missedRevolutions(given, revolution, unit), flagged, what);
  assert.equal(revolutionProblem("0", "mm"), "The dial's revolution is not used: give it as a plain number above zero, such as 0.1.");
  assert.equal(revolutionProblem("0.1", "mm"), "");
});
