// A fit is judged from the clearance as the program printed it, against the
// band as the user typed it, by exact decimal comparison (decimal.js). The
// band is compared in its own unit system: inches and thou against the
// printed inches, millimetres and micrometres against the printed
// millimetres, so that no value is converted by arithmetic.

import { parseDecimal, compareDecimal, shiftPoint } from "./decimal.js";
import { UNITS, hasOwn, printedIndex } from "./facts.js";

// Which printed text a band unit is compared with (0 inches, 1
// millimetres), and how many places its point moves first; null for a unit
// the page does not know.
function verdictScaleOf(unit) {
  if (!hasOwn(UNITS, unit))
    return null;
  return { printed: printedIndex(unit), places: UNITS[unit].shift };
}

// The reason a band cannot be used, as a short code, or null for a band
// that can and for no band (null).
export function bandProblem(band) {
  if (band === null)
    return null;
  if (typeof band !== "object")
    return "band-not-a-number";
  if (verdictScaleOf(band.unit) === null)
    return "band-unit-unknown";
  if (parseDecimal(band.min) === null || parseDecimal(band.max) === null)
    return "band-not-a-number";
  if (compareDecimal(band.min, band.max) > 0)
    return "band-min-above-max";
  return null;
}

// A printed clearance below zero means the piston is larger than the bore.
// Either text is enough: "-0.0000" is such a clearance too, too small to
// show in four decimals.
function verdictPrintedNegative(clearance) {
  return clearance.some((text) => typeof text === "string" && text.startsWith("-"));
}

// A band reaching below zero is a coated piston's: its maker allows the
// piston to be larger than the bore, by as much as the minimum says.
const bandAllowsInterference = (band) => compareDecimal(band.min, "0") < 0;

// clearance: [inchesText, mmText] as printed; band: {min, max, unit} or null.
// The reason is the band's problem code (null when the band is usable or
// absent), or "clearance-not-a-number" when the printed text to compare is
// not a plain decimal (an infinity, say).
export function fitVerdict(clearance, band) {
  const problem = bandProblem(band);
  if (!Array.isArray(clearance) || clearance.length !== 2)
    return { verdict: null, reason: "clearance-not-a-number" };
  const usable = band !== null && problem === null;
  if (verdictPrintedNegative(clearance) && !(usable && bandAllowsInterference(band)))
    return { verdict: "wont-fit", reason: problem };
  if (!usable)
    return { verdict: null, reason: problem };
  const scale = verdictScaleOf(band.unit);
  const value = shiftPoint(clearance[scale.printed], scale.places);
  if (value === null)
    return { verdict: null, reason: "clearance-not-a-number" };
  if (compareDecimal(value, band.min) < 0)
    return { verdict: "tight", reason: null };
  if (compareDecimal(value, band.max) > 0)
    return { verdict: "loose", reason: null };
  return { verdict: "within", reason: null };
}
