// Writes the engine summaries of the engines given as JSON, one run of
// web/summary.js each, for a reference to check:
//   PISTFIT_SITE=build/test-wasm/site node --no-warnings tests/web/summarize.js < engines.json
// engines.json: [{rows, unit}, ...]; the output: [summary, ...].
import "./page_module.js";
import fs from "node:fs";
import { engineSummary } from "../../web/logic/summary.js";

const engines = JSON.parse(fs.readFileSync(0, "utf8"));
const summaries = [];
for (const { rows, unit } of engines)
  summaries.push(await engineSummary(rows, unit));
process.stdout.write(JSON.stringify(summaries));
