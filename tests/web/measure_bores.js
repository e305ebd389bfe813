// Measures each bore of a JSON list read from standard input, as the page
// does, and writes the results as a JSON list:
//   PISTFIT_SITE=build/test-wasm/site node --no-warnings tests/web/measure_bores.js < bores.json
// Each bore is {readings, unit, rule, limits, rules}, the arguments of
// measureBore; a bore without rules is measured by the default ones.
import "./page_module.js";
import fs from "node:fs";
import { measureBore } from "../../web/logic/readings.js";

const bores = JSON.parse(fs.readFileSync(0, "utf8"));
const results = [];
for (const { readings, unit, rule, limits, rules } of bores)
  results.push(await (rules === undefined ? measureBore(readings, unit, rule, limits) :
    measureBore(readings, unit, rule, limits, rules)));
process.stdout.write(JSON.stringify(results));
