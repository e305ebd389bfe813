// web/logic/readonce.js: a read kept while what it reads stays the same,
// and a failed read not kept.
//   node --no-warnings tests/web/test_readonce.js
import test from "node:test";
import assert from "node:assert/strict";
import { keptWhileSame } from "../../web/logic/readonce.js";

test("a read is kept while its arguments stay the same, and a failed one is not", async () => {
  const asked = [];
  let failing = false;
  const read = keptWhileSame(async (text, unit) => {
    asked.push([text, unit]);
    if (failing)
      throw new Error("the module could not be loaded");
    return text + " " + unit;
  });
  // [what, arguments, the answer, or null for a failure, the reads asked of the program by then]
  const steps = [
    ["first", ["3.0", "in"], "3.0 in", 1],
    ["the same again", ["3.0", "in"], "3.0 in", 1],
    ["another unit", ["3.0", "mm"], "3.0 mm", 2],
    ["back to the first", ["3.0", "in"], "3.0 in", 3],
    ["a read that fails", ["4.0", "in"], null, 4],
    ["the same after the failure: asked again", ["4.0", "in"], "4.0 in", 5],
    ["and then kept", ["4.0", "in"], "4.0 in", 5],
  ];
  for (const [what, args, answer, reads] of steps) {
    failing = answer === null;
    const found = await read(...args).catch(() => null);
    assert.deepEqual([found, asked.length], [answer, reads], what);
  }
});
