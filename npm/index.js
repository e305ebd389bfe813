// The library: the program run on an argument vector, and its reader of
// value texts, each in a fresh instance of the module.
"use strict";

const host = require("./wasi.js");

// An argument reaches the program as a C string, which would end at its
// first NUL; no command line can hold one either.
function checkArgument(arg, i) {
  if (typeof arg !== "string")
    throw new TypeError("run: args[" + i + "] must be a string");
  if (arg.includes("\0"))
    throw new TypeError("run: args[" + i + "] must not contain NUL");
}

// Resolves to { stdout, stderr, status }: what the program wrote, as text,
// and its exit status; element 0 is "pistfit", args come behind it.
async function run(args) {
  if (!Array.isArray(args))
    throw new TypeError("run: args must be an array of strings");
  args.forEach(checkArgument);
  return host.runProgram(args);
}

// Resolves to { value, length }: the number the program reads from text
// and how many characters of it that takes (0 when there is no number).
async function readValue(text) {
  if (typeof text !== "string")
    throw new TypeError("readValue: text must be a string");
  return host.readValue(text);
}

module.exports = { run, readValue };
