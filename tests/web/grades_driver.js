// Runs web/grades.js on the cases read from standard input as JSON and
// writes what it resolves to, for the Python reference of test_grades.py:
//   {"fits": [{bore, grades, unit, band}], "cards": [{piston, target, allowance}],
//    "lines": [{text, unit}], "words": [[{name, fit}]]}
// each list optional; the answer holds the same lists, each case's result
// in its place.
import "./page_module.js";
import * as page from "../../web/logic/grades.js";

const chunks = [];
for await (const chunk of process.stdin)
  chunks.push(chunk);
const cases = JSON.parse(Buffer.concat(chunks).toString("utf-8"));
const fits = [];
for (const { bore, grades, unit, band } of cases.fits || [])
  fits.push(await page.gradeFits(bore, grades, unit, band));
const cards = [];
for (const { piston, target, allowance } of cases.cards || [])
  cards.push(await page.boreToSizes(piston, target, allowance));
const lines = [];
for (const { text, unit } of cases.lines || [])
  lines.push(await page.readGrades(text, unit));
const words = (cases.words || []).map((fits) => page.gradesWords(fits));
process.stdout.write(JSON.stringify({ fits, cards, lines, words }));
