// What both consumers check of the library they loaded: the end-to-end
// table through run(), overlapping runs, the reader of values, the
// arguments it refuses, with the error it gives, and arguments that change
// while they are read. Each difference is a line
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

// The longest text the JavaScript engine holds.
const LONGEST_TEXT = require("node:buffer").constants.MAX_STRING_LENGTH;

const BORE_ARGS = ["-p", "3", "-c", "0.003"];
const BORE_RUN = "resolved to " + JSON.stringify({
  stdout: "Piston: 3.0000 in., Bore: 3.0030 in., Clearance: 0.0030 in.\n" +
    "       (76.2000 mm)      (76.2762 mm)\t        (0.0762 mm)\n",
  stderr: "", status: 0,
});

// BORE_ARGS and arguments of `letter` repeated behind them, as many as
// make the vector take `bytes`: "pistfit" and the four take 22 bytes with
// their NULs and 24 for six pointers, and each argument more its UTF-8
// bytes, its NUL and a pointer; the last one is made up to its length with
// "a". The arguments are one text as far as they can be, which the check
// for NUL then reads once.
function argumentsTaking(bytes, letter = "a") {
  const args = [...BORE_ARGS];
  const letterBytes = Buffer.byteLength(letter);
  const piece = letter.repeat(2 ** 28 / letterBytes);
  for (let left = bytes - 46; left > 0;) {
    const room = left - 5;
    const arg = room >= 2 ** 28 ? piece :
      piece.slice(0, Math.floor(room / letterBytes)) + "a".repeat(room % letterBytes);
    args.push(arg);
    left -= Buffer.byteLength(arg) + 5;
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
  // Fewer UTF-16 units than the limit, more UTF-8 bytes.
  [argumentsTaking(MAX_TEXT_BYTES + 1, "é"), "RangeError: the arguments take " +
    (MAX_TEXT_BYTES + 1) + " bytes of the module's memory; at most " + MAX_TEXT_BYTES + " fit"],
];

// An object whose toString gives `first`, then `then`, counting its calls
// in reads.
function changingText(reads, first, then) {
  return { toString: () => (reads.count++ === 0 ? first : then) };
}

// BORE_ARGS with element `at` read through a getter, which counts its
// reads and gives `first`, then `then`.
function withGetter(reads, at, first, then) {
  const args = [...BORE_ARGS];
  Object.defineProperty(args, at,
    { get: () => (reads.count++ === 0 ? first : then), enumerable: true, configurable: true });
  return args;
}

// Arguments that change while they are read, or offer another way of
// reading them, and what the run comes to: the elements as read once and
// checked, or the error. reads.count is how often the caller's code is
// asked for an element, wanted as the last column.
const STEERED_ARGS = [
  // what, (reads) => args, outcome, reads
  ["an element whose toString changes per call",
    (reads) => ["-p", changingText(reads, "3", "3\0"), "-c", "0.003"],
    "TypeError: run: args[1] must be a string", 0],
  ["a String object", () => ["-p", new String("3"), "-c", "0.003"],
    "TypeError: run: args[1] must be a string", 0],
  ["a getter giving a good text, then a NUL", (reads) => withGetter(reads, 1, "3", "3\0"),
    BORE_RUN, 1],
  ["a getter giving a good text, then a number", (reads) => withGetter(reads, 1, "3", 3),
    BORE_RUN, 1],
  ["a getter giving a NUL, then a good text", (reads) => withGetter(reads, 1, "3\0", "3"),
    "TypeError: run: args[1] must not contain NUL", 1],
  ["a getter that changes an element already read", (reads) => {
    const args = [...BORE_ARGS];
    Object.defineProperty(args, 3, { get: () => { reads.count++; args[1] = "4"; return "0.003"; } });
    return args;
  }, BORE_RUN, 1],
  ["a getter that puts a NUL in an element not yet read", (reads) => {
    const args = [...BORE_ARGS];
    Object.defineProperty(args, 0, { get: () => { reads.count++; args[3] = "0\0"; return "-p"; } });
    return args;
  }, "TypeError: run: args[3] must not contain NUL", 1],
  ["an element whose toString would empty the array", (reads) => {
    const args = ["-p", "3", "-c", "0.003"];
    args[1] = { toString: () => { reads.count++; args.length = 0; return "3"; } };
    return args;
  }, "TypeError: run: args[1] must be a string", 0],
  ["an iterator of its own giving other elements", (reads) => {
    const args = [...BORE_ARGS];
    args[Symbol.iterator] = function* () {
      reads.count++;
      yield* ["-p", "4", "-c", "0.003"];
    };
    return args;
  }, BORE_RUN, 0],
  ["a proxy whose length grows after its first read", (reads) => new Proxy([...BORE_ARGS], {
    get: (target, key) => (key === "length" ? target.length + reads.count++ : target[key]),
  }), BORE_RUN, 1],
  ["a proxy whose element changes per read", (reads) => new Proxy([...BORE_ARGS], {
    get: (target, key) => (key === "1" ? (reads.count++ === 0 ? "3" : "4") : target[key]),
  }), BORE_RUN, 1],
  ["the longest text the engine holds behind the four", () => [...BORE_ARGS, "a".repeat(LONGEST_TEXT)],
    BORE_RUN, 0],
  ["a vector of as many bytes as fit", () => argumentsTaking(MAX_TEXT_BYTES), BORE_RUN, 0],
  // More than a call's arguments can be on the engine's stack.
  ["a million arguments behind the four", () => [...BORE_ARGS, ...Array(1e6).fill("a")],
    BORE_RUN, 0],
];

// Value texts that are not strings, or are as long as a text can be, and
// what reading them comes to, with how often the caller's code is asked.
const STEERED_READS = [
  // what, (reads) => text, outcome, reads
  ["an object whose toString changes per call", (reads) => changingText(reads, "76.2", "1e400"),
    "TypeError: readValue: text must be a string", 0],
  ["a String object", () => new String("76.2"), "TypeError: readValue: text must be a string", 0],
  ["the longest text the engine holds", () => "76.2" + "a".repeat(LONGEST_TEXT - 4),
    "resolved to " + JSON.stringify({ value: 76.2, length: 4 }), 0],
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
  for (const [call, table] of [[run, STEERED_ARGS], [readValue, STEERED_READS]]) {
    for (const [what, made, wanted, wantedReads] of table) {
      const reads = { count: 0 };
      same(`${call.name} of ${what}`, await refusal(call(made(reads))), wanted);
      same(`${call.name} of ${what}: reads`, reads.count, wantedReads);
    }
  }

  for (const problem of problems)
    process.stderr.write(problem + "\n");
  if (problems.length === 0)
    process.stdout.write(`checked ${cases.length} runs and ${VALUE_READS.length} value texts\n`);
  return problems.length === 0 ? 0 : 1;
}

module.exports = { checkLibrary };
