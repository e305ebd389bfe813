// Runs a WASI command module under node with the standard streams and the
// arguments behind its path; exits with the module's status.
"use strict";
const fs = require("node:fs");
const { WASI } = require("node:wasi");

const wasi = new WASI({ version: "preview1", args: process.argv.slice(2) });
WebAssembly.instantiate(fs.readFileSync(process.argv[2]), wasi.getImportObject())
  .then(({ instance }) => {
    process.exitCode = wasi.start(instance);
  });
