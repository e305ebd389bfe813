// web/logic/convert.js over the built site's module: a length typed in one
// unit written in another, the point moved within a system, the program's
// printed value across systems, signs and zeros kept, and a text that is
// no plain number refused.
//   PISTFIT_SITE=build/test-wasm/site node --no-warnings tests/web/test_convert.js
import "./page_module.js";
import test from "node:test";
import assert from "node:assert/strict";
import { convertLength, convertLengths } from "../../web/logic/convert.js";

test("a length in another unit", async () => {
  // [text, from, to, expected {text, exact} or null]
  const cases = [
    ["0.0025", "in", "thou", { text: "2.5", exact: true }],
    ["2.5", "thou", "in", { text: "0.0025", exact: true }],
    ["0.030", "mm", "um", { text: "30", exact: true }],
    ["30", "um", "mm", { text: "0.030", exact: true }],
    ["-0.010", "mm", "um", { text: "-10", exact: true }],
    ["3.0010", "in", "mm", { text: "76.2254", exact: false }],
    ["86.012", "mm", "in", { text: "3.3863", exact: false }],
    ["0.030", "mm", "thou", { text: "1.2", exact: false }],
    ["2.5", "thou", "um", { text: "63.5", exact: false }],
    ["-0.010", "mm", "in", { text: "-0.0004", exact: false }],
    ["+0.010", "mm", "in", { text: "0.0004", exact: false }],
    ["0", "mm", "in", { text: "0", exact: true }],
    ["", "mm", "in", { text: "", exact: true }],
    ["3.5", "in", "in", { text: "3.5", exact: true }],
    ["3,5", "mm", "in", null],
    ["1e-3", "in", "mm", null],
    ["\u22120.010", "mm", "um", null],
  ];
  for (const [text, from, to, expected] of cases)
    assert.deepEqual(await convertLength(text, from, to), expected, JSON.stringify({ text, from, to }));
});

test("a unit's values convert all together or not at all", async () => {
  assert.deepEqual(await convertLengths(["0.030", "", "0.050"], "mm", "um"),
    [{ text: "30", exact: true }, { text: "", exact: true }, { text: "50", exact: true }]);
  assert.equal(await convertLengths(["0.030", "0,050"], "mm", "um"), null);
});
