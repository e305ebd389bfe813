// A length typed in one unit written in another, so that a change of unit
// keeps what was typed meaning what it meant. Within one system (inches
// and thou, millimetres and micrometres) the point moves, exactly; across
// systems the program converts, as any run of it prints the piston in both:
// the text is its printed value, to the places it prints.
import { UNITS, printedIndex } from "./facts.js";
import { run } from "../host/program.js";
import { argumentsFor } from "./args.js";
import { reportValues, isWithinRange } from "./report.js";
import { parseDecimal, compareDecimal, shiftPoint } from "./decimal.js";

const sameSystem = (from, to) => UNITS[from].program === UNITS[to].program;

// The run with the size as piston and bore, both in the program's unit of
// `from`; the printed piston in the system of `to`, or null.
async function printedInOtherSystem(size, from, to) {
  const programText = shiftPoint(size, -UNITS[from].shift);
  const input = (name) => ({ name, unit: UNITS[from].program, programText });
  const values = reportValues(await run(argumentsFor([input("piston"), input("bore")])));
  if (values === null || !isWithinRange(values))
    return null;
  return values.piston[printedIndex(to)];
}

// {text, exact}: TEXT, typed in `from`, as a text in `to`; exact when the
// point only moved. Null when it cannot be converted: a text that is not a
// plain decimal, or one the program prints no size of. An empty text stays
// empty.
export async function convertLength(text, from, to) {
  const typed = text.trim();
  if (typed === "" || from === to)
    return { text, exact: true };
  if (parseDecimal(typed) === null)
    return null;
  if (sameSystem(from, to))
    return { text: shiftPoint(typed, UNITS[to].shift - UNITS[from].shift), exact: true };
  const sign = compareDecimal(typed, "0");
  if (sign === 0)
    return { text: typed, exact: true };
  const size = typed.replace(/^[-+]/, "");
  const printed = await printedInOtherSystem(size, from, to);
  if (printed === null)
    return null;
  const converted = shiftPoint(printed, UNITS[to].shift);
  return { text: (sign < 0 ? "-" : "") + converted, exact: false };
}

// Each text of TEXTS converted, or null when any one cannot be: a unit
// changes for all of its values or for none.
export async function convertLengths(texts, from, to) {
  const converted = [];
  for (const text of texts) {
    const one = await convertLength(text, from, to);
    if (one === null)
      return null;
    converted.push(one);
  }
  return converted;
}
