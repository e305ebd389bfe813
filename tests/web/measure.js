// Measures the bores given as JSON, one run of web/readings.js each, for a
// reference to check:
//   PISTFIT_SITE=build/test-wasm/site node --no-warnings tests/web/measure.js < bores.json
// bores.json: [{readings, unit, rule, limits}, ...]; the output: [measured, ...].
import "./page_module.js";
import fs from "node:fs";
import { measureBore } from "../../web/readings.js";

const bores = JSON.parse(fs.readFileSync(0, "utf8"));
const measured = [];
for (const { readings, unit, rule, limits } of bores)
  measured.push(await measureBore(readings, unit, rule, limits));
process.stdout.write(JSON.stringify(measured));
