// The library as an ES module imports it.
//   node consumer.mjs LIBRARY_CHECKS CASES
import { createRequire } from "node:module";
import { run, readValue } from "pistfit";

const require = createRequire(import.meta.url);
const { checkLibrary } = require(process.argv[2]);
process.exitCode = await checkLibrary({ run, readValue }, process.argv[3]);
