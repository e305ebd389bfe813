// The host's writes on streams that take part of a write or fail part-way,
// as a pipe or a disk may, and the texts it refuses as too long for the
// module. Each difference is a line on standard error.
//   node host_test.mjs HOST_DIR MODULE
// (HOST_DIR: the folder of host.js and node_host.js, web/host/;
// MODULE: pistfit.wasm.)
import path from "node:path";
import { pathToFileURL } from "node:url";

const [hostDir, modulePath] = process.argv.slice(2);
const { createHost } = await import(pathToFileURL(path.join(hostDir, "host.js")));
const { compileFileModule } = await import(pathToFileURL(path.join(hostDir, "node_host.js")));
const compileModule = () => compileFileModule(modulePath);
const host = createHost(compileModule);

const BORE_ARGS = ["-p", "3", "-c", "0.003"];
const INCH_LINE = "Piston: 3.0000 in., Bore: 3.0030 in., Clearance: 0.0030 in.\n";
const MM_LINE = "       (76.2000 mm)      (76.2762 mm)\t        (0.0762 mm)\n";
const REPORT = INCH_LINE + MM_LINE;
const lost = (reason) => "Error: The report could not be written: " + reason + "\n";
const NO_SPACE = lost("No space left on device");
const TRY_AGAIN = lost("Resource temporarily unavailable");
const ERRNO_AGAIN = 6;
const ERRNO_NOSPC = 51;

// How a stream looks to the C library: a terminal gets each line as it
// ends, in two vectors (what was buffered, then the rest of the line); a
// file gets the whole report at the end, in one.
const TERMINAL = () => ({ errno: 0, filetype: 2, rights: 0n });
const FILE = () => ({ errno: 0, filetype: 4, rights: (1n << 2n) | (1n << 5n) });

const problems = [];
function same(what, got, wanted) {
  if (JSON.stringify(got) !== JSON.stringify(wanted))
    problems.push(`${what}: got ${JSON.stringify(got)}, wanted ${JSON.stringify(wanted)}`);
}

// Standard output and error kept as written; each write gets what
// outcome(fd, bytes) says: { errno, count }.
function streams(describe, outcome) {
  const written = { 1: [], 2: [] };
  return {
    text: (fd) => Buffer.concat(written[fd]).toString("latin1"),
    write(fd, bytes) {
      const result = outcome(fd, bytes);
      written[fd].push(Buffer.from(bytes.subarray(0, result.count)));
      return result;
    },
    describe,
  };
}

// Files that take at most `chunk` bytes a write, standard output failing
// with ENOSPC once `capacity` bytes of it are written.
function limitedFiles(chunk, capacity) {
  let taken = 0;
  return streams(FILE, (fd, bytes) => {
    const count = Math.min(bytes.length, chunk, fd === 1 ? capacity - taken : Infinity);
    if (fd === 1)
      taken += count;
    return count === 0 ? { errno: ERRNO_NOSPC, count: 0 } : { errno: 0, count };
  });
}

// Standard output's writes go by steps, one a write: a number of bytes
// taken, or "EAGAIN", the error once; after the steps, and on standard
// error, each write is taken whole.
function scripted(describe, steps) {
  const left = [...steps];
  return streams(describe, (fd, bytes) => {
    const step = fd === 1 && left.length > 0 ? left.shift() : Infinity;
    if (step === "EAGAIN")
      return { errno: ERRNO_AGAIN, count: 0 };
    return { errno: 0, count: Math.min(step, bytes.length) };
  });
}

const WRITES = [
  // what, streams, what standard output and error get, status
  ["a file taking 7 bytes a write", () => limitedFiles(7, Infinity), REPORT, "", 0],
  ["a file taking 1 byte a write", () => limitedFiles(1, Infinity), REPORT, "", 0],
  ["a file full after 30 bytes", () => limitedFiles(1000, 30), REPORT.slice(0, 30), NO_SPACE, 1],
  ["a file taking 7 bytes a write, full after 30", () => limitedFiles(7, 30),
    REPORT.slice(0, 30), NO_SPACE, 1],
  ["a full file", () => limitedFiles(1000, 0), "", NO_SPACE, 1],
  // A write that something was taken of succeeds with its count, as
  // write(2) does; the error of a later vector is the next write's to meet,
  // and here the next write is taken whole.
  ["a terminal taking a line's first vector, then EAGAIN once",
    () => scripted(TERMINAL, [Infinity, "EAGAIN"]), REPORT, "", 0],
  // The C library's retry of the rest meets the error, which loses the
  // inch line's rest; the millimetre line is a write of its own.
  ["a terminal taking 30 bytes, then EAGAIN once",
    () => scripted(TERMINAL, [30, "EAGAIN"]), INCH_LINE.slice(0, 30) + MM_LINE, TRY_AGAIN, 1],
  ["a file taking 30 bytes, then EAGAIN once",
    () => scripted(FILE, [30, "EAGAIN"]), REPORT.slice(0, 30), TRY_AGAIN, 1],
  ["a file failing with EAGAIN once", () => scripted(FILE, ["EAGAIN"]), "", TRY_AGAIN, 1],
];

async function checkWrites() {
  for (const [what, makeStreams, out, err, status] of WRITES) {
    const written = makeStreams();
    const got = await host.runOn(BORE_ARGS, written);
    same(what, { out: written.text(1), err: written.text(2), status: got }, { out, err, status });
  }
}

// The outcome of a call as text: what it resolved to, or the error's kind
// and message.
function outcome(promise) {
  return promise.then((result) => ({ result }),
    (e) => ({ error: `${e.constructor.name}: ${e.message}` }));
}

const tooLong = (what, bytes, limit) =>
  ({ error: `RangeError: ${what} ${bytes} bytes of the module's memory; at most ${limit} fit` });
const BORE_RUN = { result: { stdout: REPORT, stderr: "", status: 0 } };

// "pistfit" and the four arguments take 22 bytes with their NULs, and 24
// for six pointers; an argument behind them is ignored and takes a pointer
// more.
const LIMITED_RUNS = [
  // limit, args, outcome
  [46, BORE_ARGS, BORE_RUN],
  [45, BORE_ARGS, tooLong("the arguments take at least", 46, 45)],
  [53, [...BORE_ARGS, "é"], BORE_RUN],
  [52, [...BORE_ARGS, "é"], tooLong("the arguments take", 53, 52)],
  [55, [...BORE_ARGS, "𝄞"], BORE_RUN],
  [54, [...BORE_ARGS, "𝄞"], tooLong("the arguments take", 55, 54)],
];

// Each value text takes its bytes, its NUL and 4 for the end pointer.
// (Its instance's argument vector, "pistfit" alone, takes 16.)
const LIMITED_READS = [
  [21, "76.2 millimetres", { result: { value: 76.2, length: 4 } }],
  [20, "76.2 millimetres", tooLong("the text takes", 21, 20)],
  [23, "76.2 µm ±0.5 µm", { result: { value: 76.2, length: 4 } }],
  [22, "76.2 µm ±0.5 µm", tooLong("the text takes", 23, 22)],
];

async function checkLimits() {
  for (const [limit, args, wanted] of LIMITED_RUNS) {
    const limited = createHost(compileModule, { maxTextBytes: limit });
    same(`run ${JSON.stringify(args)} within ${limit} bytes`,
      await outcome(limited.runProgram(args)), wanted);
  }
  for (const [limit, text, wanted] of LIMITED_READS) {
    const limited = createHost(compileModule, { maxTextBytes: limit });
    same(`readValue(${JSON.stringify(text)}) within ${limit} bytes`,
      await outcome(limited.readValue(text)), wanted);
  }
}

await checkWrites();
await checkLimits();
for (const problem of problems)
  process.stderr.write(problem + "\n");
if (problems.length === 0)
  process.stdout.write(`checked ${WRITES.length} streams and ` +
    `${LIMITED_RUNS.length + LIMITED_READS.length} limits\n`);
process.exitCode = problems.length === 0 ? 0 : 1;
