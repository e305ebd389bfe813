// What would fit a band: the bore to hone to for the piston given, the
// piston to choose for the bore given. Each end of the band is one run of
// the program, since the page adds and subtracts nothing itself.
import { programText, argumentsFor } from "./args.js";
import { run } from "../host/program.js";
import { reportValues, isWithinRange } from "./report.js";
import { compareDecimal } from "./decimal.js";
import { valueInUnit, bandWords } from "./words.js";
import { usableBand } from "./outcome.js";

// The band's bound as the clearance the program is given.
const bandInput = (text, unit) => ({ name: "clearance", text, unit, programText: programText(text, text.length, unit) });

// For each dimension given: the other, the one to fit to it; the band's
// bounds in the order that gives the smaller of the other first; and the
// words.
const FITTING = {
  piston: { other: "bore", bounds: (band) => [band.min, band.max],
    says: "For this piston, hone the bore to between ", fails: "The bore for this piston could not be worked out." },
  bore: { other: "piston", bounds: (band) => [band.max, band.min],
    says: "For this bore, choose a piston between ", fails: "The piston for this bore could not be worked out." },
};

// The run that gives the other dimension of `given` at a clearance of
// `bound`, and which of its values that dimension is. The program computes
// only from values above zero, so a bound below zero turns the run round:
// the given value stands as the other dimension and the bound's size as the
// clearance, and the given dimension's value is the answer. At a bound of
// zero the other dimension is the given one, as the program prints it when
// it is given as both.
function runForBound(given, bound, unit) {
  const wanted = FITTING[given.name].other;
  const sign = compareDecimal(bound, "0");
  const asWanted = { ...given, name: wanted };
  if (sign > 0)
    return { inputs: [given, bandInput(bound, unit)], dimension: wanted };
  if (sign < 0)
    return { inputs: [asWanted, bandInput(bound.replace(/^-/, ""), unit)], dimension: given.name };
  return { inputs: [given, asWanted], dimension: wanted };
}

// The other dimension at each bound, as the program printed it; null when
// a run gives no report or one beyond the program's numbers.
async function rangeFor(given, band, bounds) {
  const ends = [];
  for (const bound of bounds) {
    const { inputs, dimension } = runForBound(given, bound, band.unit);
    const values = reportValues(await run(argumentsFor(inputs)));
    if (values === null || !isWithinRange(values))
      return null;
    ends.push(values[dimension]);
  }
  return ends;
}

// The sentence on what would fit, "" when there is nothing to say: no
// usable band, or no answer. units: the unit each dimension is shown in.
export async function fitRangeText(outcome, band, units) {
  const usable = usableBand(band);
  if (usable === null || outcome.values === null || outcome.inputs === null || !isWithinRange(outcome.values))
    return "";
  const given = (name) => outcome.computed !== name && outcome.inputs.find((i) => i.name === name && i.read.value > 0);
  const lines = [];
  for (const [name, fit] of Object.entries(FITTING)) {
    const input = given(name);
    if (!input)
      continue;
    const ends = await rangeFor(input, usable, fit.bounds(usable));
    const unit = units[fit.other];
    lines.push(ends === null ? fit.fails :
      fit.says + valueInUnit(ends[0], unit) + " and " + valueInUnit(ends[1], unit) + ".");
  }
  return lines.length === 0 ? "" : "To be within " + bandWords(usable) + ": " + lines.join(" ");
}
