// A bore measured at three heights in two directions: each reading as the
// program prints it, the taper and the out-of-round worked out by runs of
// the program, judged against the limits, and the reading a piston is
// fitted to. Which of two values is larger is decided on the printed texts
// of the bore column's unit system, exactly.
import { UNITS, hasOwn, READING_HEIGHTS, READING_DIRECTIONS, FIT_RULES, readingKey, printedIndex } from "./facts.js";
import { host, run } from "../host/program.js";
import { programText, argumentsFor } from "./args.js";
import { reportValues, isWithinRange } from "./report.js";
import { parseDecimal, compareDecimal, shiftPoint } from "./decimal.js";
import { unitMixUps } from "./gauge.js";
import { capitalised, quoted, fieldNote, partialReading, valueInUnit, valueAlone, endSentence } from "./words.js";
import { sizeOfDeviation } from "./deviation.js";

export const HEIGHTS = READING_HEIGHTS.map(({ height }) => height);
export const DIRECTIONS = READING_DIRECTIONS.map(({ direction }) => direction);
export { readingKey };

// What each rule of taper and of out-of-round takes as the figure, the
// first rule of each the default.
export const DEFAULT_RULES = { taper: "direction", outOfRound: "height" };
export const TAPER_DEFINITIONS = {
  direction: "Taper is the difference between the bore at the top (1) and at the bottom (3), " +
    "measured in the same direction, whichever end is larger; the larger of the thrust and pin figures is the " +
    "bore's taper.",
  largest: "Taper is the difference between the larger of the two top (1) readings and the larger of the two " +
    "bottom (3) readings, whichever end is larger.",
};
export const OUT_OF_ROUND_DEFINITIONS = {
  height: "Out-of-round is the difference between the thrust and the pin readings at one height; the largest " +
    "difference over the heights is the bore's out-of-round.",
  largest: "Out-of-round is the difference between the largest thrust reading and the smallest pin reading, " +
    "at whatever heights they are.",
};

const HEIGHT_NAMES = { 1: "top", 2: "middle", 3: "bottom" };
const TOP = 1;
const BOTTOM = 3;

// Every reading's place, in the order ties are settled: 1-thrust, 1-pin,
// 2-thrust and so on.
const PLACES = HEIGHTS.flatMap((height) =>
  DIRECTIONS.map((direction) => ({ key: readingKey(height, direction), height, direction })));

const placeWords = (height, direction) =>
  direction + " reading at height " + height + " (" + HEIGHT_NAMES[height] + ")";

// -1, 0 or 1 for two printed values, compared in the system of `unit`.
const comparePrinted = (a, b, unit) => compareDecimal(a[printedIndex(unit)], b[printedIndex(unit)]);

// The first item whose printed value no later one exceeds.
function largestOf(items, unit) {
  return items.reduce((best, item) => comparePrinted(item.printed, best.printed, unit) > 0 ? item : best);
}

// The first item whose printed value no later one is below.
function smallestOf(items, unit) {
  return items.reduce((best, item) => comparePrinted(item.printed, best.printed, unit) < 0 ? item : best);
}

// A printed value in `unit` alone, with the unit's short form: "3.0010 in.".
const amountAlone = (printed, unit) => valueAlone(printed, unit) + " " + UNITS[unit].short;

// The run of the program with `larger` as the bore and `smaller` as the
// piston, whose clearance is their difference; null when it gives no
// report with digits.
async function runDifference(larger, smaller, unit) {
  const asInput = (reading, name) =>
    ({ name, text: reading.text, unit, programText: programText(reading.text, reading.read.length, unit) });
  const args = argumentsFor([asInput(larger, "bore"), asInput(smaller, "piston")]);
  const values = reportValues(await run(args));
  if (values === null || !isWithinRange(values))
    return null;
  return { args, values };
}

// --- The readings. -------------------------------------------------------------

// Why the program's reading of a text is no size, "" when it is one; and
// the plain edit that mends it, or null.
function whyNotASize(input) {
  const reading = partialReading(input);
  const fix = reading === null ? null : reading.fix;
  if (input.read.length === 0 && fix === null)
    return { why: "The program finds no number in it.", fix };
  if (reading !== null)
    return { why: fieldNote(input), fix };
  if (!(input.read.value > 0))
    return { why: "The program reads it as a value at or below zero; a measured size is above zero.", fix };
  return { why: "", fix };
}

// One reading read and printed by the program (a run of it as both bore and
// piston), or refused with its words and its fix. A deviation from the
// master (an input of readMaster's) is its size's one run instead, and its
// text is that size in `unit`.
const refusedReading = ({ key, height, direction }, text, words, fix = null) => ({ key, height, direction, text, fix,
  words: capitalised(placeWords(height, direction)) + ", " + quoted(text) + ": " + words });

async function measureReading(place, text, unit, master) {
  const refused = (words, fix = null) => ({ refused: refusedReading(place, text, words, fix) });
  let read;
  try {
    if (master !== null) {
      const size = await sizeOfDeviation(master, text, unit);
      if (size.why !== undefined)
        return refused(size.why, size.fix);
      // The size's text is the program's, read whole by it in the runs of
      // the taper and the out-of-round.
      const sizeText = valueAlone(size.printed, unit);
      return { given: { ...place, text: sizeText, read: { length: sizeText.length }, printed: size.printed,
        deviation: text, args: size.args } };
    }
    read = await host.readValue(text);
  } catch (e) {
    return refused("The program could not be run: " + endSentence(e.message));
  }
  const { why, fix } = whyNotASize({ name: "bore", text, unit, read });
  if (why !== "")
    return refused(why, fix);
  const reading = { ...place, text, read };
  const difference = await runDifference(reading, reading, unit);
  if (difference === null)
    return refused("The program reads it as beyond the largest number it can hold, so it is no size.");
  return { given: { ...reading, printed: difference.values.bore } };
}

// --- The limits. -------------------------------------------------------------

const LIMIT_NAMES = { taper: "taper", outOfRound: "out-of-round" };

// The limits usable, each its text or null, and the words on any not used.
function readLimits(limits) {
  const usable = { taper: null, outOfRound: null };
  const problems = [];
  for (const name of Object.keys(LIMIT_NAMES)) {
    const text = limits[name];
    if (text === "" || text === undefined)
      continue;
    if (!hasOwn(UNITS, limits.unit))
      problems.push("The " + LIMIT_NAMES[name] + " limit is not used: its unit is not one the page knows.");
    else if (parseDecimal(text) === null || compareDecimal(text, "0") <= 0)
      problems.push("The " + LIMIT_NAMES[name] + " limit is not used: give it as a plain number above zero, " +
        "such as 0.0010.");
    else
      usable[name] = text;
  }
  return { usable, problem: problems.join(" ") };
}

// "over" or "within" for a printed value against a limit typed in
// `limitUnit`, compared in that unit's own system; null with no limit.
function limitVerdict(printed, limit, limitUnit) {
  if (limit === null)
    return null;
  const value = shiftPoint(printed[printedIndex(limitUnit)], UNITS[limitUnit].shift);
  return compareDecimal(value, limit) > 0 ? "over" : "within";
}

function verdictWords(verdict, what, limit, limitUnit) {
  if (verdict === null)
    return "";
  const against = "the " + what + " limit of " + limit + " " + UNITS[limitUnit].short;
  if (verdict === "over")
    return " Over " + against + ": the bore must be honed or bored before a piston is fitted.";
  return " Within " + endSentence(against);
}

// --- Taper and out-of-round. -------------------------------------------------

// The readings given, each under its key.
const byKey = (given) => new Map(given.map((reading) => [reading.key, reading]));

// Which end of the bore is the wider, by the readings' printed texts.
function widerEnd(top, bottom, unit) {
  const order = comparePrinted(top.printed, bottom.printed, unit);
  return order > 0 ? "top" : order < 0 ? "bottom" : "neither";
}

const SHAPES = {
  top: "the bore is larger at the top than at the bottom",
  bottom: "the bore is larger at the bottom than at the top",
  neither: "the bore is the same at the top and the bottom",
};

function taperSentence(printed, direction, wider, top, bottom, unit) {
  return "Taper " + valueInUnit(printed, unit) + ", in the " + direction + " direction: " + SHAPES[wider] +
    " (top " + amountAlone(top.printed, unit) + ", bottom " + endSentence(amountAlone(bottom.printed, unit) + ")");
}

// The size between top and bottom in each direction that has both, one
// run each; the larger of the sizes is the bore's taper, whichever end is
// the wider.
async function measureTaperByDirection(readings, unit, limit, limitUnit) {
  const figures = [];
  for (const direction of DIRECTIONS) {
    const top = readings.get(readingKey(TOP, direction));
    const bottom = readings.get(readingKey(BOTTOM, direction));
    if (top === undefined || bottom === undefined)
      continue;
    const size = await sizeBetween(top, bottom, unit);
    if (size !== null)
      figures.push({ ...size, direction, wider: widerEnd(top, bottom, unit), top, bottom });
  }
  if (figures.length === 0)
    return null;
  const { printed, direction, wider, args, top, bottom } = largestOf(figures, unit);
  const verdict = limitVerdict(printed, limit, limitUnit);
  const words = taperSentence(printed, direction, wider, top, bottom, unit) +
    verdictWords(verdict, "taper", limit, limitUnit);
  return { printed, direction, wider, args, verdict, words };
}

// The larger top reading less the larger bottom reading, as a size, one
// run; the first in order of each pair on a tie.
async function measureTaperOfLargest(readings, unit, limit, limitUnit) {
  const atHeight = (height) => DIRECTIONS.map((direction) => readings.get(readingKey(height, direction)))
    .filter((reading) => reading !== undefined);
  const tops = atHeight(TOP);
  const bottoms = atHeight(BOTTOM);
  if (tops.length === 0 || bottoms.length === 0)
    return null;
  const top = largestOf(tops, unit);
  const bottom = largestOf(bottoms, unit);
  const size = await sizeBetween(top, bottom, unit);
  if (size === null)
    return null;
  const { printed, args } = size;
  const wider = widerEnd(top, bottom, unit);
  const verdict = limitVerdict(printed, limit, limitUnit);
  const words = "Taper " + valueInUnit(printed, unit) + ", the larger top reading less the larger bottom " +
    "reading: " + SHAPES[wider] + " (top " + amountAlone(top.printed, unit) + ", bottom " +
    endSentence(amountAlone(bottom.printed, unit) + ")") + verdictWords(verdict, "taper", limit, limitUnit);
  return { printed, top: top.key, bottom: bottom.key, wider, args, verdict, words };
}

const measureTaper = (readings, unit, rule, limit, limitUnit) =>
  (rule === "largest" ? measureTaperOfLargest : measureTaperByDirection)(readings, unit, limit, limitUnit);

// The larger of two readings less the smaller, one run: a size, whichever
// is the larger. A tie in the unit's system runs `first` less `second`,
// and the size of that difference is the figure, whichever its sign.
async function sizeBetween(first, second, unit) {
  const [larger, smaller] = comparePrinted(second.printed, first.printed, unit) > 0 ? [second, first] : [first, second];
  const difference = await runDifference(larger, smaller, unit);
  if (difference === null)
    return null;
  return { printed: difference.values.clearance.map((text) => text.replace(/^-/, "")), args: difference.args };
}

// At each height with both readings, thrust against pin, one run each;
// the largest of the sizes is the bore's out-of-round.
async function measureOutOfRoundByHeight(readings, unit, limit, limitUnit) {
  const figures = [];
  for (const height of HEIGHTS) {
    const thrust = readings.get(readingKey(height, "thrust"));
    const pin = readings.get(readingKey(height, "pin"));
    if (thrust === undefined || pin === undefined)
      continue;
    const size = await sizeBetween(thrust, pin, unit);
    if (size !== null)
      figures.push({ ...size, height, thrust, pin });
  }
  if (figures.length === 0)
    return null;
  const { printed, height, args, thrust, pin } = largestOf(figures, unit);
  const verdict = limitVerdict(printed, limit, limitUnit);
  const words = "Out-of-round " + valueInUnit(printed, unit) + ", at height " + height + " (" +
    HEIGHT_NAMES[height] + "): thrust " + amountAlone(thrust.printed, unit) + ", pin " +
    endSentence(amountAlone(pin.printed, unit)) + verdictWords(verdict, "out-of-round", limit, limitUnit);
  return { printed, height, args, verdict, words };
}

// The largest thrust reading less the smallest pin reading, as a size,
// one run; the first in order of each on a tie.
async function measureOutOfRoundOfLargest(readings, unit, limit, limitUnit) {
  const inDirection = (direction) => HEIGHTS.map((height) => readings.get(readingKey(height, direction)))
    .filter((reading) => reading !== undefined);
  const thrusts = inDirection("thrust");
  const pins = inDirection("pin");
  if (thrusts.length === 0 || pins.length === 0)
    return null;
  const thrust = largestOf(thrusts, unit);
  const pin = smallestOf(pins, unit);
  const size = await sizeBetween(thrust, pin, unit);
  if (size === null)
    return null;
  const { printed, args } = size;
  const verdict = limitVerdict(printed, limit, limitUnit);
  const words = "Out-of-round " + valueInUnit(printed, unit) + ", the largest thrust reading less the smallest " +
    "pin reading: thrust " + amountAlone(thrust.printed, unit) + " (" + HEIGHT_NAMES[thrust.height] + "), pin " +
    endSentence(amountAlone(pin.printed, unit) + " (" + HEIGHT_NAMES[pin.height] + ")") +
    verdictWords(verdict, "out-of-round", limit, limitUnit);
  return { printed, thrust: thrust.key, pin: pin.key, args, verdict, words };
}

const measureOutOfRound = (readings, unit, rule, limit, limitUnit) =>
  (rule === "largest" ? measureOutOfRoundOfLargest : measureOutOfRoundByHeight)(readings, unit, limit, limitUnit);

// --- The fitting reading. ----------------------------------------------------

const fittingOf = ({ key, height, direction, text }) => ({ key, height, direction, text });

// The reading the rule picks, with the words on which it is; or none, with
// the words on why.
function chooseFitting(given, refused, unit, rule) {
  if (rule === "largest") {
    if (given.length === 0)
      return { fitting: null, fittingWords: "No reading is given that the program reads whole and above " +
        "zero, so there is no bore to fit a piston to." };
    const largest = largestOf(given, unit);
    return { fitting: fittingOf(largest), fittingWords: "The largest reading, the " +
      placeWords(largest.height, largest.direction) + ", " +
      amountAlone(largest.printed, unit) + ", is the bore the piston is fitted to." };
  }
  if (!FIT_RULES.some((fitRule) => fitRule.rule === rule))
    return { fitting: null, fittingWords: "Choose which reading the piston is fitted to." };
  const height = Number(rule.replace("thrust-", ""));
  const key = readingKey(height, "thrust");
  const place = "the " + placeWords(height, "thrust");
  const chosen = given.find((reading) => reading.key === key);
  if (chosen !== undefined)
    return { fitting: fittingOf(chosen), fittingWords: "The piston is fitted to " + place + ", " +
      endSentence(amountAlone(chosen.printed, unit)) };
  if (refused.some((reading) => reading.key === key))
    return { fitting: null, fittingWords: "The piston is to be fitted to " + place +
      ", which the program does not read as a size: mend it, or choose another reading." };
  return { fitting: null, fittingWords: "No thrust reading at height " + height + " (" + HEIGHT_NAMES[height] +
    ") is given, so there is no bore to fit a piston to." };
}

// What a bore over a limit makes the first thing to do, or "" for a bore
// over none: no piston is to be fitted to it as it stands.
function machineFirstWords(taper, outOfRound, usable, limitUnit) {
  const over = [[taper, "taper", usable.taper], [outOfRound, "out-of-round", usable.outOfRound]]
    .filter(([figure]) => figure !== null && figure.verdict === "over")
    .map(([figure, what, limit]) => "its " + what + " of " + valueInUnit(figure.printed, limitUnit) +
      " is over the limit of " + limit + " " + UNITS[limitUnit].short);
  if (over.length === 0)
    return "";
  return "✗ Machine this bore first: " + endSentence(over.join(", and ")) +
    " Hone or bore it before any piston is fitted.";
}

// The words for the limits that are given but cannot be used; "".
export const limitsProblemOf = (limits) => readLimits(limits).problem;

// --- The whole. ----------------------------------------------------------------

// The readings measured, in `unit`; `rule` picks the fitting reading and
// `rules` how the taper and the out-of-round are taken. With a master
// (readMaster's answer) the readings are deviations from it, and a master
// not read measures nothing: the settings say why, once. Sizes typed are
// checked against the piston's printed pair for a unit mixed up.
export async function measureBore(readings, unit, rule, limits, rules = DEFAULT_RULES, master = null,
  pistonPrinted = null) {
  if (master !== null && master.input === undefined)
    return { given: [], refused: [], taper: null, outOfRound: null, fitting: null, fittingWords: "",
      limitsProblem: readLimits(limits).problem, machineFirst: "", masterProblem: master.problem };
  const measured = [];
  const refused = [];
  for (const place of PLACES) {
    const text = hasOwn(readings, place.key) ? readings[place.key] : "";
    if (typeof text !== "string" || text === "")
      continue;
    const reading = await measureReading(place, text, unit, master === null ? null : master.input);
    if (reading.given)
      measured.push(reading.given);
    else
      refused.push(reading.refused);
  }
  const mixUps = new Map(master !== null ? [] :
    unitMixUps(measured, unit, pistonPrinted).map(({ key, words }) => [key, words]));
  const given = measured.filter(({ key }) => !mixUps.has(key));
  for (const reading of measured.filter(({ key }) => mixUps.has(key)))
    refused.push(refusedReading(reading, reading.text, mixUps.get(reading.key)));
  refused.sort((a, b) => PLACES.findIndex(({ key }) => key === a.key) - PLACES.findIndex(({ key }) => key === b.key));
  const { usable, problem } = readLimits(limits);
  const byPlace = byKey(given);
  const taper = await measureTaper(byPlace, unit, rules.taper, usable.taper, limits.unit);
  const outOfRound = await measureOutOfRound(byPlace, unit, rules.outOfRound, usable.outOfRound, limits.unit);
  const { fitting, fittingWords } = chooseFitting(given, refused, unit, rule);
  return {
    given: given.map(({ key, height, direction, text, printed, deviation, args }) =>
      ({ key, height, direction, text, printed, ...(deviation === undefined ? {} : { deviation, args }) })),
    refused,
    taper,
    outOfRound,
    fitting,
    fittingWords,
    limitsProblem: problem,
    machineFirst: machineFirstWords(taper, outOfRound, usable, limits.unit),
  };
}
