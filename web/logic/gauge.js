// What a measuring device types in keyboard mode, read as a value: its
// maker's prefix ("01A"), a sign always written ("+"), or a blank for it,
// zeros to pad, a unit after the number, a tolerance mark ("<", "=", ">")
// and a decimal comma. And a reading that is more likely in the other
// system's unit than in its column's, refused rather than guessed across.
import { UNITS, printedIndex } from "./facts.js";
import { host, run } from "../host/program.js";
import { compareDecimal, doubledDecimal, shiftPoint } from "./decimal.js";
import { UNIT_OF_WORD, LARGEST_ENGINE_MM, quoted } from "./words.js";
import { programText, readInputs, argumentsFor } from "./args.js";
import { reportValues, isWithinRange } from "./report.js";

const DEVICE_TEXT = /^(\s*)(\d{2}[A-Z](?=[+\- ]))?\s*([+-]?)\s*(\d*)(?:([.,])(\d*))?\s*([A-Za-zµ"]+)?\s*([<=>])?\s*$/;

// The unit of the other system to the same places: mm for inches, µm for
// thou, and the other way round.
export const otherUnit = (unit) => Object.keys(UNITS).find((other) =>
  UNITS[other].program !== UNITS[unit].program && UNITS[other].shift === UNITS[unit].shift);

// {plain, from}: a device's text in `unit` and the plain decimal the
// program reads whole from it; {refused, from} for one whose unit is not
// the field's; null for a text no device shaped (typed as the program
// reads it, or not a number at all), which is left as it is. A `signed`
// value, a dial's deviation, keeps its plus sign, which is a person's
// as much as a device's.
export function deviceReading(text, unit, signed = false) {
  const parts = DEVICE_TEXT.exec(text);
  if (parts === null)
    return null;
  const [, blank, prefix, sign, whole, mark, fraction = "", unitWord, tolerance] = parts;
  if (whole === "" && fraction === "")
    return null;
  const shaped = blank !== "" || prefix !== undefined || (sign === "+" && !signed) || /^0\d/.test(whole) ||
    unitWord !== undefined || tolerance !== undefined || mark === ",";
  if (!shaped)
    return null;
  if (unitWord !== undefined) {
    const named = UNIT_OF_WORD[unitWord];
    if (named === undefined)
      return null;
    if (named !== unit)
      return { from: text, refused: quoted(text) + " is in " + UNITS[named].many + ", and this column is in " +
        UNITS[unit].many + ": choose " + UNITS[named].many + " for the column, or set the gauge to " +
        UNITS[unit].many + "." };
  }
  // A plain decimal, which the program's reader takes whole.
  const number = shiftPoint((sign === "-" ? "-" : "") + (whole || "0") + (fraction === "" ? "" : "." + fraction), 0);
  const plain = signed && sign === "+" ? "+" + number : number;
  return { plain, from: text };
}

// Whether a program text lies within half to twice a reference printed in
// the same unit.
const isNear = (text, reference) => compareDecimal(doubledDecimal(text), reference) >= 0 &&
  compareDecimal(text, doubledDecimal(reference)) <= 0;

// Whether a value the program read in `unit` lies within half to twice
// every reference (printed pairs) when read as the other system's. It then
// lies outside that range in its own: an inch is more than four
// millimetres, so the two ranges never meet.
function isMixedUp({ text, read }, unit, references) {
  const other = 1 - printedIndex(unit);
  const value = programText(text.trim(), read.length, unit);
  return references.length > 0 && references.every((reference) => isNear(value, reference[other]));
}

const mixUpWords = (unit, reference) => "refused as a likely unit mix-up: as " + UNITS[unit].many +
  " it is far from " + reference + ", but as " + UNITS[otherUnit(unit)].many + " it would be close. Give it in " +
  UNITS[unit].many + ", or check the gauge's unit.";

// The readings (given ones, each with what the program read and its
// printed pair) likelier in the other system's unit than in their
// column's, against the piston's printed pair when it is given, else
// against each other reading; each with the words that refuse it.
export function unitMixUps(given, unit, pistonPrinted) {
  return given.filter((reading) => isMixedUp(reading, unit, pistonPrinted !== null ? [pistonPrinted] :
    given.filter((each) => each !== reading).map((each) => each.printed)))
    .map(({ key }) => ({ key, words: mixUpWords(unit, pistonPrinted !== null ? "the piston" : "the other readings") }));
}

// The words refusing a bore typed in a row that is likelier in the other
// system's unit than the piston's, or null.
export async function boreMixUp(text, unit, pistonPrinted) {
  if (text.trim() === "" || pistonPrinted === null)
    return null;
  const read = await host.readValue(text);
  if (read.length !== text.trimEnd().length)
    return null;
  return isMixedUp({ text, read }, unit, [pistonPrinted]) ?
    "The bore " + quoted(text) + " is " + mixUpWords(unit, "the piston") : null;
}

// The piston as the program prints it in both systems (a run with it as
// piston and bore), or null when it is not a size the program reads whole,
// or is over 2 m: such a piston is the mix-up itself, and is said to be.
export async function printedPiston(text, unit) {
  if (text.trim() === "")
    return null;
  const inputs = await readInputs([{ name: "piston", text, unit }, { name: "bore", text, unit }]);
  // A piston at or below zero is no dimension to the program, which then
  // prints no report.
  if (inputs[0].read.length !== text.trimEnd().length)
    return null;
  const values = reportValues(await run(argumentsFor(inputs)));
  return values === null || !isWithinRange(values) || compareDecimal(values.piston[1], LARGEST_ENGINE_MM) > 0 ?
    null : values.piston;
}
