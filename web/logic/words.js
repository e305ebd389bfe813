// The page's sentences: notes on values read in part, answers, verdicts
// and reasons, in a mechanic's words. Numbers in them are the program's
// printed texts or the user's typed ones, at most with the point moved.
import { DIMENSIONS, UNITS, STATUS, VERDICTS, TWO_OF_THREE, dimensionNamed, statusMeaningOf } from "./facts.js";
import { compareDecimal, shiftPoint } from "./decimal.js";
import { reportValues, signOf, isPrintedZero, isFinitePrinted, isWithinRange, computedDimension } from "./report.js";

const title = (name) => dimensionNamed(name).title;
export const quoted = (text) => "“" + text + "”";
// A sentence's start: its first letter a capital.
export const capitalised = (text) => text.charAt(0).toUpperCase() + text.slice(1);
// "1 bore", "2 bores".
export const counted = (count, one, many) => count + " " + (count === 1 ? one : many);

// "1 inch", "2 inches": a number text and its unit's word.
function amountWords(text, unit) {
  const words = UNITS[unit];
  return text + " " + (/^\+?1$/.test(text.trim()) ? words.one : words.many);
}

// A printed value [inches, mm] in `unit` first, then in inches and
// millimetres as printed; thou and µm by moving the printed text's point.
// A text printed as zero beside one that is not reads "less than" its last
// place, so that a figure is never shown as nothing in one unit.
export function valueInUnit(printed, unit) {
  const [inches, mm] = printed;
  if (isPrintedZeroSigned(inches) !== isPrintedZeroSigned(mm))
    return smallValueInUnit(printed, unit);
  if (unit === "in")
    return inches + " in. (" + mm + " mm)";
  if (unit === "mm")
    return mm + " mm (" + inches + " in.)";
  const shifted = shiftPoint(UNITS[unit].program === "in" ? inches : mm, UNITS[unit].shift);
  if (shifted === null)
    return inches + " in. (" + mm + " mm)";
  return shifted + " " + UNITS[unit].short + " (" + inches + " in., " + mm + " mm)";
}

// A value printed as zero in one system only: that system's text says
// "less than" its last place (moved for thou and µm, as the value's).
// A printed zero, with its minus sign or without: "-0.0000" is a value
// below zero too small to show.
const isPrintedZeroSigned = (text) => isPrintedZero(text.replace(/^-/, ""));

function smallValueInUnit([inches, mm], unit) {
  const below = (printed) => printed.startsWith("-") ? " below zero" : "";
  const step = (printed) => lastPlace(printed.replace(/^-/, ""));
  const text = (printed, short) => isPrintedZeroSigned(printed) ?
    "less than " + step(printed) + " " + short + below(printed) : printed + " " + short;
  const inUnit = (printed, chosen) => isPrintedZeroSigned(printed) ?
    "less than " + shiftPoint(step(printed), UNITS[chosen].shift) + " " + UNITS[chosen].short + below(printed) :
    shiftPoint(printed, UNITS[chosen].shift) + " " + UNITS[chosen].short;
  const inchText = text(inches, "in.");
  const mmText = text(mm, "mm");
  if (unit === "in")
    return inchText + " (" + mmText + ")";
  if (unit === "mm")
    return mmText + " (" + inchText + ")";
  return inUnit(UNITS[unit].program === "in" ? inches : mm, unit) + " (" + inchText + ", " + mmText + ")";
}

// The printed value in `unit` alone, as the sheet's column shows it.
export function valueAlone([inches, mm], unit) {
  const text = UNITS[unit].program === "in" ? inches : mm;
  if (UNITS[unit].shift === 0)
    return text;
  const shifted = shiftPoint(text, UNITS[unit].shift);
  return shifted === null ? text : shifted;
}

// A printed value without its minus sign: an overlap's size.
const unsigned = (text) => text.replace(/^-/, "");

// A sentence's end: its closing point, unless it ends with the point of a
// unit's short form ("in.").
export const endSentence = (text) => text.endsWith(".") ? text : text + ".";

// --- Values read in part. -------------------------------------------------

// A decimal comma where a point was meant: "76,2".
const DECIMAL_COMMA = /^(\s*[+-]?\d*),(\d+)(\s*)$/;
// Thousands set off by commas: "1,000.5", "1,000,000".
const THOUSANDS = /^\s*[+-]?\d{1,3}(,\d{3})+(\.\d*)?\s*$/;
const FRACTION = /^\s+\d+\/\d+/;
const UNIT_NAMED = /^\s*(in|inch|inches|thou|mm|um|µm|")(?![A-Za-z])/;
export const UNIT_OF_WORD = { in: "in", inch: "in", inches: "in", thou: "thou", mm: "mm", um: "um", "µm": "um", "\"": "in" };

// The minus sign word processors and phone keyboards type (U+2212),
// which the program does not take for one.
const TYPOGRAPHIC_MINUS = /\u2212/g;
const HAS_TYPOGRAPHIC_MINUS = /\u2212/;

// The text a plain edit makes of a number typed the way a document or a
// phone writes it: its typographic minus made the keyboard's, its decimal
// comma a point, its thousands separators dropped; null when no such edit
// changes it.
export function plainNumberFix(text) {
  const minus = text.replace(TYPOGRAPHIC_MINUS, "-");
  const comma = DECIMAL_COMMA.exec(minus);
  const fixed = comma !== null ? comma[1].trim() + "." + comma[2] :
    THOUSANDS.test(minus) ? minus.trim().replace(/,/g, "") : minus;
  return fixed === text ? null : fixed.trim();
}

// How the program reads a value in part, or null when it reads it whole
// (blanks behind the number change nothing). `fix`: the text to use
// instead, where the fix is a plain edit of the text.
export function partialReading(input) {
  const { text, unit, read } = input;
  const ignored = text.slice(read.length);
  if (read.length > 0 && ignored.trim() === "")
    return null;
  if (HAS_TYPOGRAPHIC_MINUS.test(text)) {
    const fix = plainNumberFix(text);
    return { taken: read.length === 0 ? null : text.slice(0, read.length).trim(), ignored,
      reason: quoted(text) + " has a typographic minus sign (−), which the program does not read", fix,
      advice: "Write " + fix + ", with the keyboard's minus sign." };
  }
  if (read.length === 0)
    return { taken: null, ignored: text, reason: quoted(text) + " holds no number", fix: null };
  const taken = text.slice(0, read.length).trim();
  const reading = { taken, ignored, fix: null };
  if (THOUSANDS.test(text) && !DECIMAL_COMMA.test(text)) {
    reading.fix = text.trim().replace(/,/g, "");
    reading.reason = "the program stops at the comma in " + text.trim() +
      ", which looks like a thousands separator";
    reading.advice = "Write it without the separator, as " + reading.fix + ".";
    return reading;
  }
  const comma = DECIMAL_COMMA.exec(text);
  if (comma !== null) {
    reading.fix = comma[1].trim() + "." + comma[2];
    reading.reason = "the program stops at the comma in " + text.trim();
    reading.advice = "Write " + reading.fix + ", with a point.";
    return reading;
  }
  reading.reason = "the program ignores " + quoted(ignored) + " in " + text.trim();
  if (FRACTION.test(ignored))
    reading.advice = "Write a fraction as a decimal.";
  const named = UNIT_NAMED.exec(ignored);
  if (named && UNIT_OF_WORD[named[1]] !== unit)
    reading.advice = "To give " + UNITS[UNIT_OF_WORD[named[1]]].many + ", choose that unit.";
  else if (named)
    reading.advice = "The unit is chosen in the list beside the value.";
  return reading;
}

// The note under a field or beside a row's value: "" when read whole.
export function fieldNote(input) {
  const reading = partialReading(input);
  if (reading === null)
    return "";
  if (reading.taken === null)
    return reading.reason + ": the program reads it as 0, as if it were not given.";
  return "The program reads this as " + amountWords(reading.taken, input.unit) + ": " +
    reading.reason + "." + (reading.advice ? " " + reading.advice : "");
}

// What an answer from values read in part says first; "" when all were
// read whole.
export function partialWarning(inputs) {
  const readings = (inputs || []).map((input) => ({ input, reading: partialReading(input) }))
    .filter(({ reading }) => reading !== null && reading.taken !== null);
  if (readings.length === 0)
    return "";
  const from = readings.map(({ input, reading }) =>
    title(input.name).toLowerCase() + " " + reading.taken + " " + UNITS[input.unit].short);
  const why = readings.map(({ reading }) => reading.reason);
  return "Computed from " + from.join(" and ") + ": " + why.join("; ") + ".";
}

// --- Why there is no result. ------------------------------------------------

function whyNotTwo(inputs) {
  const usable = inputs.filter((i) => i.read.value > 0);
  if (inputs.length === 0)
    return "Give two of the three: piston, bore, clearance. Leave empty the one to compute.";
  if (inputs.length === 3 && usable.length === 3)
    return "All three are given: leave empty the one to compute.";
  const reasons = [];
  for (const input of inputs.filter((i) => !(i.read.value > 0))) {
    if (input.read.length === 0)
      reasons.push(title(input.name) + ": " + quoted(input.text) + " holds no number, so it counts as not given.");
    else if (input.read.value === 0)
      reasons.push(title(input.name) + " reads as zero, which counts as not given.");
    else
      reasons.push(title(input.name) + " reads as a value below zero: a given dimension must be greater than zero.");
  }
  if (usable.length < 2)
    reasons.push(usable.length === 1 ? "Only one usable dimension is given: give two."
      : "No usable dimension is given: give two.");
  return reasons.join(" ");
}

// Beyond the largest number the program can hold, as a mechanic would say it.
const BEYOND_ITS_NUMBERS = "beyond the largest number the program can hold (about 1.8e308)";

// The program's own words, on one line.
const saidOnOneLine = (stderr) =>
  stderr.split(/\r?\n/).map((line) => line.trim()).filter((line) => line).join(" ");

// Why a run gave no report, in words.
function whyNoResult(result, inputs) {
  if (result.status === STATUS.notRun)
    return "";
  if (result.stderr === TWO_OF_THREE && inputs !== null)
    return whyNotTwo(inputs);
  if (result.status === STATUS.usage && inputs !== null && inputs.length === 0)
    return whyNotTwo(inputs);
  if (result.status === STATUS.usage)
    return "The program takes -p, -b and -c, each with a value, and -i or -m for the unit of the values that follow.";
  if (result.status === STATUS.invalid)
    return "A value is " + BEYOND_ITS_NUMBERS + ", so it reads as infinite, and one infinity was " +
      "taken from another.";
  if (result.status === STATUS.overflow)
    return "The result is " + BEYOND_ITS_NUMBERS + ".";
  return "";
}

// --- The answer. -------------------------------------------------------------

// {answer, sentence, why, others, tone}: the answer is the sentence with
// the warning on values read in part before it; tone "answer", "unsure"
// (values read in part) or "failed".
const failedResult = (answer, why) => ({ answer, sentence: answer, why, others: [], tone: "failed" });

export function describeResult(result, inputs, units) {
  const values = reportValues(result);
  if (result.status === STATUS.notRun)
    return failedResult("The program could not be run: " + result.error, "");
  if (values === null) {
    if (result.status === STATUS.usage && inputs !== null && inputs.length === 0)
      return failedResult("Give two of the three dimensions and press Compute.", whyNotTwo(inputs));
    return failedResult("No result. The program says: " + quoted(saidOnOneLine(result.stderr)),
      whyNoResult(result, inputs));
  }
  const computed = computedDimension(inputs);
  if (!isWithinRange(values))
    return beyondRange(values, inputs, computed);
  const unitOf = (name) => units[name];
  let answer;
  if (computed === null) {
    answer = "The program's result: " + DIMENSIONS.map(({ name }) =>
      title(name).toLowerCase() + " " + valueInUnit(values[name], unitOf(name))).join(", ") + ".";
  } else if (computed === "piston" && signOf(values.piston) < 0) {
    answer = "The piston comes out at " + valueInUnit(values.piston, unitOf("piston")) +
      ": the clearance is larger than the bore, so no piston fits.";
  } else if (computed === "clearance" && signOf(values.clearance) === 0) {
    answer = "The clearance is " + valueInUnit(values.clearance, unitOf("clearance")) +
      ": line to line, the piston as large as the bore.";
  } else {
    answer = "The " + computed + " is " + valueInUnit(values[computed], unitOf(computed)) + ".";
  }
  const warning = partialWarning(inputs);
  const others = computed === null ? [] : DIMENSIONS.filter(({ name }) => name !== computed)
    .map(({ name }) => title(name) + ": " + valueInUnit(values[name], unitOf(name)));
  return {
    answer: warning ? warning + " " + answer : answer,
    sentence: answer,
    why: [unlikelySize(values, units), unlikelyClearance(values)].filter((words) => words !== "").join(" "),
    others,
    tone: warning ? "unsure" : "answer",
  };
}

// A report that printed an infinity where a dimension should be: no
// answer, and the given values the program read as infinite named.
function beyondRange(values, inputs, computed) {
  const what = computed === null ? "a value" : "the " + computed;
  const infinite = (inputs || []).filter((input) =>
    input.name !== computed && !values[input.name].every(isFinitePrinted));
  const named = infinite.map((input) => "the " + input.name + " " + quoted(input.text)).join(" and ");
  return failedResult("No result: " + what + " is " + BEYOND_ITS_NUMBERS + ".",
    "The program reads " + (named || "a value given") + " as infinite, and what it works out from an " +
    "infinite value is infinite too.");
}

// No engine's piston or bore is 2 m across: a size that large was typed in
// a smaller unit than the one chosen.
export const LARGEST_ENGINE_MM = "2000";
const SMALLER_UNIT = { in: "millimetres", thou: "micrometres", mm: "micrometres", um: "a smaller unit" };

function unlikelySize(values, units) {
  const large = ["piston", "bore"].filter((name) => compareDecimal(values[name][1], LARGEST_ENGINE_MM) > 0);
  if (large.length === 0)
    return "";
  const name = large[0];
  return "A " + name + " of " + valueInUnit(values[name], units[name]) + " is over 2 m, larger than any " +
    "engine's: was it typed in " + SMALLER_UNIT[units[name]] + ", with the unit set to " +
    UNITS[units[name]].many + "?";
}

// A clearance above a hundredth of the bore is far beyond any piston's;
// the hundredth is the bore's printed text with its point moved.
function unlikelyClearance(values) {
  if (signOf(values.clearance) <= 0)
    return "";
  const hundredth = shiftPoint(values.bore[0], -2);
  if (hundredth === null || compareDecimal(values.clearance[0], hundredth) !== 1)
    return "";
  return "That clearance is more than a hundredth of the bore, far more than any piston is given: " +
    "check the values and their units.";
}

// --- Verdicts. -----------------------------------------------------------------

const BAND_PROBLEMS = {
  "band-not-a-number": "The band is not used: give its minimum and maximum as plain numbers, such as 0.0025.",
  "band-min-above-max": "The band is not used: its minimum is above its maximum.",
};

export const bandProblemWords = (code) => code === null ? "" : BAND_PROBLEMS[code] || "The band is not used.";

// The band's bounds as written, with the unit: "0.0020–0.0030 in."; a band
// reaching below zero as "-0.010 to +0.010 mm", since a dash beside a minus
// sign reads as neither.
export function bandWords(band) {
  const short = UNITS[band.unit].short;
  if (!band.min.startsWith("-") && !band.max.startsWith("-"))
    return band.min + "–" + band.max + " " + short;
  const max = compareDecimal(band.max, "0") > 0 && !band.max.startsWith("+") ? "+" + band.max : band.max;
  return band.min + " to " + max + " " + short;
}

// The other of the program's two unit systems.
const otherSystem = (unit) => UNITS[unit].program === "in" ? "mm" : "in";

// The last place of a text printed as zero, which the value is less than:
// "0.0000" gives "0.0001".
const lastPlace = (zero) => zero.slice(0, -1) + "1";

// How much the piston is larger than the bore, from the printed clearance,
// in `unit` first. An overlap printed as zero in that unit is less than its
// last place, and is said so, with the other system's text.
function overlapWords(clearance, unit) {
  const sizes = clearance.map(unsigned);
  const [chosen, other] = UNITS[unit].program === "in" ? sizes : [sizes[1], sizes[0]];
  if (!isPrintedZero(chosen))
    return valueInUnit(sizes, unit);
  const step = shiftPoint(lastPlace(chosen), UNITS[unit].shift);
  const otherText = isPrintedZero(other) ? "less than " + lastPlace(other) : other;
  return "less than " + step + " " + UNITS[unit].short + " (" + otherText + " " +
    UNITS[otherSystem(unit)].short + ")";
}

// Why a verdict was given, with the numbers: the sentence after its mark.
// A clearance below zero is said as the piston's overlap, against what the
// band allows of it.
function verdictReason(verdict, values, band, clearanceUnit) {
  const unit = band ? band.unit : clearanceUnit;
  const clearance = valueInUnit(values.clearance, unit);
  const overlap = "the piston is larger than the bore by " + overlapWords(values.clearance, unit);
  const below = signOf(values.clearance) < 0;
  if (verdict === "wont-fit")
    return endSentence(overlap);
  if (verdict === "within" && below)
    return endSentence(overlap + ", an interference the band's " + bandWords(band) + " allows");
  if (verdict === "tight" && below)
    return endSentence(overlap + ", more than the band's " + bandWords(band) + " allows");
  if (verdict === "loose" && below)
    return endSentence(overlap + ", less than the band's " + bandWords(band) + " calls for");
  if (verdict === "within")
    return endSentence("the clearance " + clearance + " is within " + bandWords(band));
  if (verdict === "tight")
    return endSentence("the clearance " + clearance + " is below the band's " + bandWords(band));
  if (verdict === "loose")
    return endSentence("the clearance " + clearance + " is above the band's " + bandWords(band));
  return "";
}

// "✓ Within the band: …", the mark and the word first.
export function verdictSentence(verdict, values, band, clearanceUnit) {
  const { symbol, word } = VERDICTS[verdict];
  return symbol + " " + word + ": " + verdictReason(verdict, values, band, clearanceUnit);
}

// A verdict on a bore that must be machined first: the fit as measured,
// in words and without its mark, since no piston is fitted to that bore.
export function heldVerdictSentence(verdict, values, band, clearanceUnit) {
  return "As measured, before the bore is machined, " + VERDICTS[verdict].word.toLowerCase() + ": " +
    verdictReason(verdict, values, band, clearanceUnit) + " Judge the fit again once the bore is machined.";
}

// The status's meaning after its number.
export function statusMeaning(status) {
  const meaning = statusMeaningOf(status);
  return meaning === undefined ? "" : ": " + meaning;
}
