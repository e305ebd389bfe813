// The library: the program run on an argument vector, and its reader of
// value texts, each in a fresh instance of the module. esbuild makes the
// package's index.js of it.
import { host } from "./package_host.js";

// An argument reaches the program as a C string, which would end at its
// first NUL; no command line can hold one either. A hole in a sparse array
// is no argument at all.
function checkArguments(args) {
  if (!Array.isArray(args))
    throw new TypeError("run: args must be an array of strings");
  for (let i = 0; i < args.length; i++) {
    if (!Object.hasOwn(args, i))
      throw new TypeError("run: args[" + i + "] is a hole; args must not be sparse");
    if (typeof args[i] !== "string")
      throw new TypeError("run: args[" + i + "] must be a string");
    if (args[i].includes("\0"))
      throw new TypeError("run: args[" + i + "] must not contain NUL");
  }
}

// Resolves to { stdout, stderr, status }: what the program wrote, as text,
// and its exit status; element 0 is "pistfit", args come behind it.
export async function run(args) {
  checkArguments(args);
  return host.runProgram(args);
}

// Resolves to { value, length }: the number the program reads from text
// and how many characters of it that takes (0 when there is no number).
export async function readValue(text) {
  if (typeof text !== "string")
    throw new TypeError("readValue: text must be a string");
  return host.readValue(text);
}
