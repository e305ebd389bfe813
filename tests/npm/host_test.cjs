// The host's writes, on streams that take part of each write or fail
// part-way, as a pipe or a disk may.
//   node host_test.cjs WASI_JS
"use strict";
const host = require(process.argv[2]);

const REPORT = "Piston: 3.0000 in., Bore: 3.0030 in., Clearance: 0.0030 in.\n" +
  "       (76.2000 mm)      (76.2762 mm)\t        (0.0762 mm)\n";
const NO_SPACE = "Error: The report could not be written: No space left on device\n";
const ERRNO_NOSPC = 51;

// A stream that takes at most `chunk` bytes a write and fails with errno
// once `capacity` bytes of standard output are written.
function limitedStreams(chunk, capacity, errno) {
  const written = { 1: [], 2: [] };
  let taken = 0;
  return {
    written,
    text: (fd) => Buffer.concat(written[fd]).toString("latin1"),
    write(fd, bytes) {
      let count = Math.min(bytes.length, chunk);
      if (fd === 1) {
        count = Math.min(count, capacity - taken);
        if (count === 0)
          return { errno, count: 0 };
        taken += count;
      }
      written[fd].push(Buffer.from(bytes.subarray(0, count)));
      return { errno: 0, count };
    },
    describe: () => ({ errno: 0, filetype: 4, rights: (1n << 2n) | (1n << 5n) }),
  };
}

const cases = [
  // chunk, capacity, what standard output and error get, status
  [7, Infinity, REPORT, "", 0],
  [1, Infinity, REPORT, "", 0],
  [1000, 30, REPORT.slice(0, 30), NO_SPACE, 1],
  [7, 30, REPORT.slice(0, 30), NO_SPACE, 1],
  [1000, 0, "", NO_SPACE, 1],
];

async function main() {
  let failed = 0;
  for (const [chunk, capacity, out, err, status] of cases) {
    const streams = limitedStreams(chunk, capacity, ERRNO_NOSPC);
    const got = await host.runOn(["-p", "3", "-c", "0.003"], streams);
    const result = { out: streams.text(1), err: streams.text(2), status: got };
    const wanted = { out, err, status };
    if (JSON.stringify(result) !== JSON.stringify(wanted)) {
      failed++;
      process.stderr.write(`chunk ${chunk}, capacity ${capacity}: got ${JSON.stringify(result)}, ` +
        `wanted ${JSON.stringify(wanted)}\n`);
    }
  }
  process.exitCode = failed === 0 ? 0 : 1;
}

main();
