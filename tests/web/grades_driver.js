// Runs web/grades.js on the cases read from standard input as JSON and
// writes what it resolves to, for the Python reference of test_grades.py:
//   {"fits": [{bore, grades, unit, band}], "cards": [{piston, target, allowance}]}
import "./page_module.js";
import * as page from "../../web/logic/grades.js";

const chunks = [];
for await (const chunk of process.stdin)
  chunks.push(chunk);
const cases = JSON.parse(Buffer.concat(chunks).toString("utf-8"));
const fits = [];
for (const { bore, grades, unit, band } of cases.fits)
  fits.push(await page.gradeFits(bore, grades, unit, band));
const cards = [];
for (const { piston, target, allowance } of cases.cards)
  cards.push(await page.boreToSizes(piston, target, allowance));
process.stdout.write(JSON.stringify({ fits, cards }));
