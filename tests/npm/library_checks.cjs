// What both consumers check of the library they loaded: the end-to-end
// table through run(), overlapping runs, the reader of values, and the
// arguments it refuses. Each difference is a line on standard error;
// resolves to the exit status.
"use strict";
const fs = require("node:fs");

// Texts, what the program's reader makes of them and how many characters
// that takes.
const VALUE_READS = [
  ["76.2", 76.2, 4],
  ["76,2", 76, 2],
  ["76.2mm", 76.2, 4],
  [" \t+1.5E+2x", 150, 9],
  ["2.5d1", 25, 5],
  ["4e", 4, 1],
  ["-.5", -0.5, 3],
  ["abc", 0, 0],
  ["", 0, 0],
  ["1e400", Infinity, 5],
  ["1e-400", 0, 6],
  ["µm 3", 0, 0],
];

const REFUSED_ARGS = ["-p 3", [3], ["-p", "3\0"], [null]];

async function checkLibrary({ run, readValue }, casesPath) {
  const problems = [];
  const same = (what, got, wanted) => {
    if (!Object.is(got, wanted))
      problems.push(`${what}: got ${JSON.stringify(got)}, wanted ${JSON.stringify(wanted)}`);
  };

  const cases = JSON.parse(fs.readFileSync(casesPath, "utf8"));
  same("the table has cases", cases.length > 0, true);
  // All at once: each run has its own instance and its own output.
  const results = await Promise.all(cases.map((c) => run(c.args)));
  cases.forEach((c, i) => {
    same(c.name + " stdout", results[i].stdout, c.out);
    same(c.name + " stderr", results[i].stderr, c.err);
    same(c.name + " status", results[i].status, c.status);
    same(c.name + " fields", Object.keys(results[i]).join(), "stdout,stderr,status");
  });

  for (const [text, value, length] of VALUE_READS) {
    const read = await readValue(text);
    same(`readValue(${JSON.stringify(text)}).value`, read.value, value);
    same(`readValue(${JSON.stringify(text)}).length`, read.length, length);
  }

  for (const args of REFUSED_ARGS) {
    const outcome = await run(args).then(() => "resolved", (e) => e.constructor.name);
    same(`run(${JSON.stringify(args)})`, outcome, "TypeError");
  }
  const outcome = await readValue(3).then(() => "resolved", (e) => e.constructor.name);
  same("readValue(3)", outcome, "TypeError");

  for (const problem of problems)
    process.stderr.write(problem + "\n");
  if (problems.length === 0)
    process.stdout.write(`checked ${cases.length} runs and ${VALUE_READS.length} value texts\n`);
  return problems.length === 0 ? 0 : 1;
}

module.exports = { checkLibrary };
