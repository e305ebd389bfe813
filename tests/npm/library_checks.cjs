// What both consumers check of the library they loaded: the end-to-end
// table through run(), overlapping runs, the reader of values, and the
// arguments it refuses, with the error it gives. Each difference is a line
// on standard error; resolves to the exit status.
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

// The most bytes an argument vector may take in the module, as the
// library's documentation states it.
const MAX_TEXT_BYTES = 2146435072;

// ["-p", "3", "-c", "0.003"] and arguments of "a" repeated behind them, as
// many as make the vector take `bytes`: "pistfit" and the four take 22
// bytes with their NULs and 24 for six pointers, and each argument more its
// length, its NUL and a pointer. The arguments are one text as far as
// they can be, which the check for NUL then reads once.
function argumentsTaking(bytes) {
  const args = ["-p", "3", "-c", "0.003"];
  const piece = "a".repeat(2 ** 28);
  for (let left = bytes - 46; left > 0;) {
    const arg = left - 5 >= piece.length ? piece : piece.slice(0, left - 5);
    args.push(arg);
    left -= arg.length + 5;
  }
  return args;
}

// Arguments, and the error they are refused with.
const REFUSED_ARGS = [
  ["-p 3", "TypeError: run: args must be an array of strings"],
  [[3], "TypeError: run: args[0] must be a string"],
  [["-p", "3\0"], "TypeError: run: args[1] must not contain NUL"],
  [[null], "TypeError: run: args[0] must be a string"],
  [["-b", "4", "-p", , "-c", "1"], "TypeError: run: args[3] is a hole; args must not be sparse"],
  [["-p", "3", "-c", "0.003", ,], "TypeError: run: args[4] is a hole; args must not be sparse"],
  [argumentsTaking(MAX_TEXT_BYTES + 1), "RangeError: the arguments take at least " +
    (MAX_TEXT_BYTES + 1) + " bytes of the module's memory; at most " + MAX_TEXT_BYTES + " fit"],
];

// Shows an argument vector briefly: its holes as such, long texts cut.
function shown(args) {
  if (!Array.isArray(args))
    return JSON.stringify(args);
  const items = Array.from(args.keys(), (i) => !(i in args) ? "<hole>" :
    typeof args[i] === "string" && args[i].length > 20 ? `<${args[i].length} characters>` :
    JSON.stringify(args[i]));
  return "[" + items.join(", ") + "]";
}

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

  const refusal = (promise) => promise.then((result) => "resolved to " + JSON.stringify(result),
    (e) => `${e.constructor.name}: ${e.message}`);
  for (const [args, error] of REFUSED_ARGS)
    same(`run(${shown(args)})`, await refusal(run(args)), error);
  same("readValue(3)", await refusal(readValue(3)), "TypeError: readValue: text must be a string");

  for (const problem of problems)
    process.stderr.write(problem + "\n");
  if (problems.length === 0)
    process.stdout.write(`checked ${cases.length} runs and ${VALUE_READS.length} value texts\n`);
  return problems.length === 0 ? 0 : 1;
}

module.exports = { checkLibrary };
