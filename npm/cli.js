#!/usr/bin/env node
// The pistfit command: the program's bytes and exit status, as the Linux
// program gives them. Written so that any Node parses it, to say clearly
// which Node it needs.
"use strict";

var NODE_MAJOR_NEEDED = 18;
// Said apart from the program's own statuses: the command could not run.
var CANNOT_RUN = 126;

var major = Number(process.versions.node.split(".")[0]);
if (!(major >= NODE_MAJOR_NEEDED)) {
  process.stderr.write("pistfit: needs Node.js " + NODE_MAJOR_NEEDED + " or later; this is Node.js " +
    process.versions.node + "\n");
  process.exitCode = CANNOT_RUN;
} else {
  require("./wasi.js").runCommand(process.argv.slice(2)).then(function (status) {
    process.exit(status);
  }, function (error) {
    process.stderr.write("pistfit: cannot run the program: " + error.message + "\n");
    process.exit(CANNOT_RUN);
  });
}
