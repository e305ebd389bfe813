"use strict";
// Loads the page's logic scripts into one fresh context, as the page loads
// them: classic scripts sharing one global scope, in this order.
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");

const WEB = path.join(__dirname, "..", "..", "web");
const SCRIPTS = ["decimal.js", "verdict.js", "match.js", "csv.js"];

function loadPageLogic() {
  const context = vm.createContext({});
  for (const name of SCRIPTS) {
    const file = path.join(WEB, name);
    vm.runInContext(fs.readFileSync(file, "utf8"), context, { filename: file });
  }
  return context;
}

// A result made in the scripts' context, copied into this one, so that
// assert.deepStrictEqual does not tell the two contexts' prototypes apart.
function inThisContext(value) {
  return structuredClone(value);
}

module.exports = { loadPageLogic, inThisContext };
