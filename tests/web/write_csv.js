// Writes the CSV of a sheet given as JSON, as the page would offer it:
//   node tests/web/write_csv.js SHEET.json point|comma > sheet.csv
import fs from "node:fs";
import { sheetCsv } from "../../web/logic/csv.js";

const [sheetFile, style] = process.argv.slice(2);
const csv = sheetCsv(JSON.parse(fs.readFileSync(sheetFile, "utf8")), style);
if (typeof csv !== "string") {
  process.stderr.write(`write_csv: no CSV for style ${JSON.stringify(style)}\n`);
  process.exit(1);
}
process.stdout.write(csv);
