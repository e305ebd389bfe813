// The library as a CommonJS module requires it.
//   node consumer.cjs LIBRARY_CHECKS CASES
"use strict";
const { run, readValue } = require("pistfit");
const { checkLibrary } = require(process.argv[2]);

checkLibrary({ run, readValue }, process.argv[3]).then((status) => {
  process.exitCode = status;
});
