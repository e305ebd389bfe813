// The machinist's sizes against the metal that is there: a hone or a
// boring bar only takes metal away, so a size below the bore as measured
// cannot be reached. Every comparison is of texts the program printed, in
// the system of the bore column's unit.
import { printedIndex } from "./facts.js";
import { compareDecimal } from "./decimal.js";
import { isWithinRange } from "./report.js";
import { valueInUnit, endSentence } from "./words.js";

// -1, 0 or 1 for two printed values, compared in the system of `unit`.
const comparePrinted = (a, b, unit) => compareDecimal(a[printedIndex(unit)], b[printedIndex(unit)]);

// The bore as measured: the largest of the readings the program read,
// else the bore typed in the row (not one it computed); null with
// neither. Of equal readings, the first in order.
export function measuredBore(outcome, unit) {
  const given = outcome.geometry === null ? [] : outcome.geometry.given;
  if (given.length > 0) {
    const largest = given.reduce((best, reading) =>
      comparePrinted(reading.printed, best.printed, unit) > 0 ? reading : best);
    return { printed: largest.printed, what: "the largest reading" };
  }
  // A bore the row computed is not among its inputs, and is no measure.
  const { values, inputs } = outcome;
  const typed = (inputs || []).some((input) => input.name === "bore");
  if (values === null || !typed || !isWithinRange(values))
    return null;
  return { printed: values.bore, what: "the bore" };
}

// What a row's hone-to and bore-to sizes mean against the bore measured:
// {honeShort, boreShort, words, brief}, words "" when both can be reached;
// brief is the card's, beside the sizes it names.
export function sizesAgainstBore(sizes, measured, unit) {
  const none = { honeShort: false, boreShort: false, words: "", brief: "" };
  if (sizes === null || sizes.honeTo === null || measured === null)
    return none;
  const bore = valueInUnit(measured.printed, unit);
  if (comparePrinted(sizes.honeTo, measured.printed, unit) < 0)
    return { honeShort: true, boreShort: sizes.boreTo !== null, words: "This piston is too small for this bore: " +
      "honing cannot reach " + valueInUnit(sizes.honeTo, unit) + " from " + bore + ", " + measured.what +
      ". Fit a larger grade or an oversize piston.",
    brief: "Piston too small: the hone-to size is below the bore measured. Fit a larger grade or an oversize piston." };
  if (sizes.boreTo !== null && comparePrinted(sizes.boreTo, measured.printed, unit) < 0)
    return { honeShort: false, boreShort: true, words: "Boring cannot reach " + valueInUnit(sizes.boreTo, unit) +
      " from " + bore + ", " + measured.what + ", which is larger: hone it to " +
      endSentence(valueInUnit(sizes.honeTo, unit)) + " That takes off less than the honing allowance.",
    brief: "Do not bore: the bore-to size is below the bore measured. Hone to size." };
  return none;
}
