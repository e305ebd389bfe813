// A bore from its readings: up to six, at three heights in two directions.
// Each reading's printed texts, its taper and out-of-round, each against its
// limit, and the reading a piston is fitted to. Every figure is a run of the
// program: a difference of two readings is -b A -p B, printed as the
// clearance; which is larger is decided on the printed texts.
import { UNITS, READING_HEIGHTS, READING_DIRECTIONS, readingKey, FIT_RULES } from "./facts.js";
import { readInputs, argumentsFor } from "./args.js";
import { run } from "./program.js";
import { reportValues, isWithinRange } from "./report.js";
import { compareDecimal, shiftPoint, parseDecimal } from "./decimal.js";
import { valueAlone, partialReading, fieldNote, quoted, endSentence } from "./words.js";

export const TAPER_DEFINITION = "Taper is the top reading less the bottom one, in each direction; the larger " +
  "of the two is the bore's taper (below zero where the bottom is the wider).";
export const OUT_OF_ROUND_DEFINITION = "Out-of-round is the thrust reading less the pin-axis one, or the other " +
  "way round, at each height; the largest of the three is the bore's.";

const heightTitle = (height) => READING_HEIGHTS.find((h) => String(h.height) === String(height)).title.toLowerCase();
const directionTitle = (direction) => READING_DIRECTIONS.find((d) => d.direction === direction).title.toLowerCase();

// Which printed text a unit's figures are compared by (0 inches, 1 mm).
const systemOf = (unit) => UNITS[unit].program === "in" ? 0 : 1;

// One run of the program; its printed values, or null.
async function printedRun(inputs) {
  const args = argumentsFor(inputs);
  const values = reportValues(await run(args));
  return values !== null && isWithinRange(values) ? { values, args } : null;
}

// The readings given, each read by the program's reader: those read whole
// and above zero with their printed texts, and the others with words.
async function readReadings(readings, unit) {
  const given = [];
  const refused = [];
  for (const { height } of READING_HEIGHTS)
    for (const { direction } of READING_DIRECTIONS) {
      const key = readingKey(height, direction);
      const text = readings[key] || "";
      if (text === "")
        continue;
      const [input] = await readInputs([{ name: "bore", text, unit }]);
      const reading = partialReading(input);
      const place = { key, height, direction, text };
      const printed = reading === null && input.read.value > 0 ?
        await printedRun([input, { ...input, name: "piston" }]) : null;
      if (printed !== null) {
        given.push({ ...place, input, printed: printed.values.bore });
        continue;
      }
      const why = reading !== null ? fieldNote(input) :
        input.read.value > 0 ? "It is beyond the program's numbers." : "A reading must be above zero.";
      refused.push({ ...place, words: "The " + heightTitle(height) + " " + directionTitle(direction) +
        " reading " + quoted(text) + " is not used: " + why });
    }
  return { given, refused };
}

// a − b as the program prints it, from -b a -p b.
async function difference(a, b) {
  const done = await printedRun([{ ...a.input, name: "bore" }, { ...b.input, name: "piston" }]);
  return done === null ? null : { printed: done.values.clearance, args: done.args };
}

// The larger of two printed values in the unit's system.
const larger = (a, b, unit) => compareDecimal(a.printed[systemOf(unit)], b.printed[systemOf(unit)]) >= 0 ? a : b;

// A figure against its limit: "over", "within", or null without a limit.
function limitVerdict(printed, limit, limitUnit) {
  if (limit === "" || parseDecimal(limit) === null || compareDecimal(limit, "0") <= 0)
    return null;
  const value = shiftPoint(printed[systemOf(limitUnit)], UNITS[limitUnit].shift);
  return value !== null && compareDecimal(value, limit) > 0 ? "over" : "within";
}

const inUnit = (printed, unit) => valueAlone(printed, unit) + " " + UNITS[unit].short;

function figureWords(name, figure, where, unit, limit, limitUnit) {
  const said = name + " " + inUnit(figure.printed, unit) + " (" + where + ")";
  if (figure.verdict === "over")
    return said + ": over the limit of " + endSentence(limit + " " + UNITS[limitUnit].short) +
      " The bore must be honed or bored before a piston is fitted.";
  if (figure.verdict === "within")
    return said + ": within the limit of " + endSentence(limit + " " + UNITS[limitUnit].short);
  return endSentence(said);
}

async function taperOf(given, unit, limits) {
  const found = [];
  for (const { direction } of READING_DIRECTIONS) {
    const top = given.find((r) => r.key === readingKey(1, direction));
    const bottom = given.find((r) => r.key === readingKey(3, direction));
    if (top === undefined || bottom === undefined)
      continue;
    const diff = await difference(top, bottom);
    if (diff !== null)
      found.push({ ...diff, direction });
  }
  if (found.length === 0)
    return null;
  const taper = found.reduce((a, b) => larger(a, b, unit));
  taper.verdict = limitVerdict(taper.printed, limits.taper, limits.unit);
  taper.words = figureWords("Taper", taper, directionTitle(taper.direction) + ", top less bottom", unit,
    limits.taper, limits.unit);
  return taper;
}

async function outOfRoundOf(given, unit, limits) {
  const found = [];
  for (const { height } of READING_HEIGHTS) {
    const thrust = given.find((r) => r.key === readingKey(height, "thrust"));
    const pin = given.find((r) => r.key === readingKey(height, "pin"));
    if (thrust === undefined || pin === undefined)
      continue;
    const wide = larger(thrust, pin, unit);
    const diff = await difference(wide, wide === thrust ? pin : thrust);
    if (diff !== null)
      found.push({ ...diff, height });
  }
  if (found.length === 0)
    return null;
  const round = found.reduce((a, b) => larger(a, b, unit));
  round.verdict = limitVerdict(round.printed, limits.outOfRound, limits.unit);
  round.words = figureWords("Out-of-round", round, "at the " + heightTitle(round.height), unit,
    limits.outOfRound, limits.unit);
  return round;
}

// The reading the rule picks, and the words that say which and why.
function fittingOf(given, unit, rule) {
  if (given.length === 0)
    return { fitting: null, words: "No reading is used: none is read whole and above zero." };
  let chosen;
  let why;
  if (rule === FIT_RULES[0].rule) {
    chosen = given.reduce((a, b) => larger(a, b, unit) === a ? a : b);
    why = "the largest reading";
  } else {
    const height = rule.split("-")[1];
    chosen = given.find((r) => r.key === readingKey(height, "thrust"));
    if (chosen === undefined)
      return { fitting: null, words: "No thrust reading at the " + heightTitle(height) + " is given, so the bore field is used." };
    why = "the thrust reading at the " + heightTitle(height);
  }
  const { key, height, direction, text } = chosen;
  return {
    fitting: { key, height, direction, text },
    words: "Fitted to " + why + ", " + heightTitle(height) + " " + directionTitle(direction) + " " +
      endSentence(inUnit(chosen.printed, unit)),
  };
}

// The words for a limit given but not usable; "" when both are usable or not given.
export function limitsProblemOf(limits) {
  const bad = [["taper", "taper"], ["outOfRound", "out-of-round"]]
    .filter(([name]) => limits[name] !== "" && (parseDecimal(limits[name]) === null || compareDecimal(limits[name], "0") <= 0))
    .map(([, words]) => words);
  return bad.length === 0 ? "" : "The " + bad.join(" and the ") + " limit is not used: give it as a plain number above zero, such as 0.05.";
}

// readings: {key: text}; unit: the bore column's unit; rule: a FIT_RULES
// rule; limits: {taper, outOfRound, unit} as typed.
export async function measureBore(readings, unit, rule, limits) {
  const { given, refused } = await readReadings(readings, unit);
  const { fitting, words } = fittingOf(given, unit, rule);
  return {
    given: given.map(({ input, ...reading }) => reading),
    refused,
    taper: await taperOf(given, unit, limits),
    outOfRound: await outOfRoundOf(given, unit, limits),
    fitting,
    fittingWords: words,
    limitsProblem: limitsProblemOf(limits),
  };
}
