// A dial read one revolution off looks exactly on size. With three or more
// readings of a bore, one that differs from every other by at least half a
// revolution of the dial is flagged. Each difference is a run of the
// program (the larger reading as bore, the smaller as piston), and so is
// its double, which is held against the revolution as typed: twice the
// difference at least one revolution is the difference at least half of it.
import { UNITS, READING_HEIGHTS, READING_DIRECTIONS, printedIndex } from "./facts.js";
import { valueInUnit } from "./words.js";
import { run } from "../host/program.js";
import { argumentsFor } from "./args.js";
import { reportValues, isWithinRange } from "./report.js";
import { parseDecimal, compareDecimal, shiftPoint } from "./decimal.js";

const system = (unit) => UNITS[unit].program;
const input = (name, text, unit) => ({ name, unit: system(unit), programText: text });

async function printedOf(inputs, dimension) {
  const values = reportValues(await run(argumentsFor(inputs)));
  return values === null || !isWithinRange(values) ? null : values[dimension];
}

// Twice the difference of two printed readings, printed, in the system of
// `unit`; null when a run gives no report.
async function doubledDifference(a, b, unit) {
  const at = printedIndex(unit);
  const [larger, smaller] = compareDecimal(a[at], b[at]) >= 0 ? [a[at], b[at]] : [b[at], a[at]];
  if (compareDecimal(larger, smaller) === 0)
    return "0";
  const difference = await printedOf([input("bore", larger, unit), input("piston", smaller, unit)], "clearance");
  if (difference === null)
    return null;
  const size = difference[at];
  if (compareDecimal(size, "0") === 0)
    return "0";
  const doubled = await printedOf([input("piston", size, unit), input("clearance", size, unit)], "bore");
  return doubled === null ? null : doubled[at];
}

// The revolution typed in `unit` as a text in the program's unit, or null
// when it is no plain number above zero.
function revolutionInProgramUnit(text, unit) {
  const typed = text.trim();
  if (parseDecimal(typed) === null || compareDecimal(typed, "0") <= 0)
    return null;
  return shiftPoint(typed, -UNITS[unit].shift);
}

// given: the readings read, [{key, printed}]; the keys of those that differ
// from every other by half a revolution or more. None with fewer than
// three readings, or no revolution.
export async function missedRevolutions(given, revolutionText, unit) {
  const revolution = revolutionInProgramUnit(revolutionText, unit);
  if (revolution === null || given.length < 3)
    return [];
  const flagged = [];
  for (const reading of given) {
    let apart = true;
    for (const other of given) {
      if (other === reading)
        continue;
      const doubled = await doubledDifference(reading.printed, other.printed, unit);
      if (doubled === null || compareDecimal(doubled, revolution) < 0) {
        apart = false;
        break;
      }
    }
    if (apart)
      flagged.push(reading.key);
  }
  return flagged;
}

// Is the revolution's text usable: "" when it is, or the words.
export const revolutionProblem = (text, unit) => text.trim() === "" || revolutionInProgramUnit(text, unit) !== null ?
  "" : "The dial's revolution is not used: give it as a plain number above zero, such as 0.1.";

// The words for each reading flagged: which, its size, and what to do.
export function revolutionWords(flagged, given, revolutionText, unit) {
  return flagged.map((key) => {
    const { height, direction, printed } = given.find((reading) => reading.key === key);
    const place = READING_DIRECTIONS.find((d) => d.direction === direction).title + " reading, " +
      READING_HEIGHTS.find((h) => String(h.height) === String(height)).title.toLowerCase();
    return "⚠ " + place + ", " + valueInUnit(printed, unit) + ": it differs from every other reading of this bore " +
      "by half a revolution of the dial (" + revolutionText.trim() + " " + UNITS[unit].short + ") or more, so a " +
      "revolution may have been missed. Measure it again.";
  });
}
