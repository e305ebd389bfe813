// Measures each bore of a JSON list read from standard input, as the page
// does, and writes the results as a JSON list:
//   PISTFIT_SITE=build/test-wasm/site node --no-warnings tests/web/measure_bores.js < bores.json
// Each bore is {readings, unit, rule, limits, rules}, the arguments of
// measureBore; a bore without rules is measured by the default ones. A
// bore with a master holds deviations from it, read as the sheet reads
// them; one with a revolution has the readings a revolution off flagged.
import "./page_module.js";
import fs from "node:fs";
import { measureBore, DEFAULT_RULES } from "../../web/logic/readings.js";
import { readMaster } from "../../web/logic/deviation.js";
import { missedRevolutions } from "../../web/logic/revolution.js";

const bores = JSON.parse(fs.readFileSync(0, "utf8"));
const results = [];
for (const { readings, unit, rule, limits, rules, master, revolution } of bores) {
  const result = await (master !== undefined ?
    measureBore(readings, unit, rule, limits, rules || DEFAULT_RULES, await readMaster(master, unit)) :
    rules === undefined ? measureBore(readings, unit, rule, limits) : measureBore(readings, unit, rule, limits, rules));
  if (revolution !== undefined)
    result.revolutions = await missedRevolutions(result.given, revolution, unit);
  results.push(result);
}
process.stdout.write(JSON.stringify(results));
