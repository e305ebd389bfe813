"use strict";
// Writes the CSV of a sheet given as JSON, as the page would offer it:
//   node tests/web/write_csv.js SHEET.json point|comma > sheet.csv
const fs = require("node:fs");
const { loadPageLogic } = require("./load_page_logic.js");

const [sheetFile, style] = process.argv.slice(2);
const csv = loadPageLogic().sheetCsv(JSON.parse(fs.readFileSync(sheetFile, "utf8")), style);
if (typeof csv !== "string") {
  process.stderr.write(`write_csv: no CSV for style ${JSON.stringify(style)}\n`);
  process.exit(1);
}
process.stdout.write(csv);
