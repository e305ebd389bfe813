// The library: the program run on an argument vector, and its reader of
// value texts, each in a fresh instance of the module. esbuild makes the
// package's index.js of it.
import { host } from "./package_host.js";

// The arguments copied, each element read once, into an array of the
// library's own, which is what is checked and what runs: an element's
// getter, a proxy or an iterator of the caller's own is never asked again,
// so it cannot hand the run something other than what was checked. Only
// strings are taken, so no toString of the caller's is ever called. An
// argument reaches the program as a C string, which would end at its first
// NUL; no command line can hold one either. A hole in a sparse array is no
// argument at all.
function checkedCopy(args) {
  if (!Array.isArray(args))
    throw new TypeError("run: args must be an array of strings");
  const length = args.length;
  const copy = [];
  for (let i = 0; i < length; i++) {
    if (!Object.hasOwn(args, i))
      throw new TypeError("run: args[" + i + "] is a hole; args must not be sparse");
    const arg = args[i];
    if (typeof arg !== "string")
      throw new TypeError("run: args[" + i + "] must be a string");
    if (arg.includes("\0"))
      throw new TypeError("run: args[" + i + "] must not contain NUL");
    copy.push(arg);
  }
  return copy;
}

// Resolves to { stdout, stderr, status }: what the program wrote, as text,
// and its exit status; element 0 is "pistfit", args come behind it.
export async function run(args) {
  return host.runProgram(checkedCopy(args));
}

// Resolves to { value, length }: the number the program reads from text
// and how many characters of it that takes (0 when there is no number).
// A string is a value, so the one checked is the one read.
export async function readValue(text) {
  if (typeof text !== "string")
    throw new TypeError("readValue: text must be a string");
  return host.readValue(text);
}
