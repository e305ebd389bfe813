// The engine as a whole: whether the temperature it was measured at lets
// the figures stand, and what its cylinders add up to (the spread of the
// bores and of the clearances, the largest taper and out-of-round, the
// verdicts counted), in a mechanic's words. Each spread is one run of the
// program on the printed texts of the largest and the smallest value.
import { UNITS, VERDICTS, TEMPERATURE_UNITS, printedIndex } from "./facts.js";
import { host, run } from "../host/program.js";
import { argumentsFor } from "./args.js";
import { reportValues, isWithinRange, isFinitePrinted } from "./report.js";
import { compareDecimal } from "./decimal.js";
import { quoted, partialReading, valueInUnit, endSentence, counted } from "./words.js";

// --- The measuring temperature. ----------------------------------------------

// Sizes hold at the reference temperature; a reading within the range
// either side of it is close enough to stand.
const REFERENCE_TEMPERATURE = "Sizes hold at " + TEMPERATURE_UNITS.C.reference + " " +
  TEMPERATURE_UNITS.C.symbol + " (" + TEMPERATURE_UNITS.F.reference + " " + TEMPERATURE_UNITS.F.symbol + ")";

// Which way the parts are off the reference, and what that does to an
// aluminium piston in an iron bore.
const OFF_RANGE = {
  warm: { than: "warmer", reads: "so a warm aluminium piston in an iron bore reads tight (a cold one loose)" },
  cold: { than: "colder", reads: "so a cold aluminium piston in an iron bore reads loose (a warm one tight)" },
};

function temperatureScale(unit) {
  if (!Object.hasOwn(TEMPERATURE_UNITS, unit))
    throw new TypeError("a temperature is in C or F, not " + JSON.stringify(unit));
  return TEMPERATURE_UNITS[unit];
}

// The words for a temperature the program's reader does not take whole.
// Only a fix of the text itself is offered: the other advice is about the
// units of lengths.
function unreadTemperature(text, reading) {
  const advice = reading.fix !== null ? " " + reading.advice : "";
  if (reading.taken === null)
    return "The temperature is not read: " + reading.reason + "." + advice;
  return "The temperature " + quoted(text.trim()) + " is not read whole: " + reading.reason + "." + advice;
}

export async function temperatureWarning(text, unit) {
  const scale = temperatureScale(unit);
  if (text === "")
    return "";
  const read = await host.readValue(text);
  const reading = partialReading({ text, unit, read });
  if (reading !== null)
    return unreadTemperature(text, reading);
  if (read.value >= scale.lowest && read.value <= scale.highest)
    return "";
  const off = read.value > scale.highest ? OFF_RANGE.warm : OFF_RANGE.cold;
  return "Measured at " + text.trim() + " " + scale.symbol + ", " + off.than + " than " + scale.range + ". " +
    REFERENCE_TEMPERATURE + ", and aluminium grows about twice as fast as iron, " + off.reads +
    ". Let the parts come to room temperature and measure again.";
}

// --- Choosing among printed values. ------------------------------------------

// The rows' printed values of one kind that hold digits, each with its
// row's index.
function printedValues(rows, valueOf) {
  return rows.map((row, index) => ({ index, printed: valueOf(row) }))
    .filter(({ printed }) => Array.isArray(printed) && printed.length === 2 && printed.every(isFinitePrinted));
}

// The value that `better` prefers over every other; of equal texts, the
// first row's.
function chosenValue(values, better) {
  let chosen = null;
  for (const value of values)
    if (chosen === null || better(value, chosen))
      chosen = value;
  return chosen;
}

const magnitude = (text) => text.replace(/^-/, "");

// --- A spread: one run of the program. ---------------------------------------

// The run that prints largest − smallest, each a text in the program's
// unit `system`, and which of its dimensions holds the answer. The
// program takes only values above zero, so the signs choose the run:
// both above zero, the smaller taken from the larger as a clearance; on
// either side of zero, the sizes added as a bore; both below, the sizes
// taken the other way round. A zero spans the other's size, printed as
// bore and piston alike; two zeros span nothing, which a value less
// itself prints.
function spreadRun(largest, smallest, system) {
  const sizeOfLargest = compareDecimal(largest, "0");
  const sizeOfSmallest = compareDecimal(smallest, "0");
  const input = (name, text) => ({ name, unit: system, programText: text });
  let inputs;
  let dimension = "clearance";
  if (sizeOfSmallest > 0) {
    inputs = [input("bore", largest), input("piston", smallest)];
  } else if (sizeOfLargest < 0) {
    inputs = [input("bore", magnitude(smallest)), input("piston", magnitude(largest))];
  } else if (sizeOfSmallest < 0 && sizeOfLargest > 0) {
    inputs = [input("piston", largest), input("clearance", magnitude(smallest))];
    dimension = "bore";
  } else if (sizeOfLargest > 0 || sizeOfSmallest < 0) {
    const size = sizeOfLargest > 0 ? largest : magnitude(smallest);
    inputs = [input("bore", size), input("piston", size)];
    dimension = "bore";
  } else {
    inputs = [input("bore", "1"), input("piston", "1")];
  }
  return { args: argumentsFor(inputs), dimension };
}

// {printed, largest, smallest, largestRow, smallestRow, args} of the
// values, or null for fewer than two. printed is null when the run gives
// no report within the program's numbers.
async function spreadOf(values, unit) {
  if (values.length < 2)
    return null;
  const system = printedIndex(unit);
  const compare = (a, b) => compareDecimal(a.printed[system], b.printed[system]);
  const largest = chosenValue(values, (a, b) => compare(a, b) > 0);
  const smallest = chosenValue(values, (a, b) => compare(a, b) < 0);
  const { args, dimension } = spreadRun(largest.printed[system], smallest.printed[system],
    UNITS[unit].program);
  const report = reportValues(await run(args));
  return {
    printed: report !== null && isWithinRange(report) ? report[dimension] : null,
    largest: largest.printed,
    smallest: smallest.printed,
    largestRow: largest.index,
    smallestRow: smallest.index,
    args,
  };
}

// The value of the greatest size; null when no row has one.
function greatestSize(values, unit) {
  const system = printedIndex(unit);
  const size = (value) => magnitude(value.printed[system]);
  const greatest = chosenValue(values, (a, b) => compareDecimal(size(a), size(b)) > 0);
  return greatest === null ? null : greatest.printed;
}

// --- The counts. ---------------------------------------------------------------

const VERDICT_NAMES = Object.keys(VERDICTS);

// A taper or out-of-round past its limit.
const isOverLimit = (measure) => measure !== null && measure !== undefined && measure.verdict === "over";

function verdictCounts(rows) {
  const counts = Object.fromEntries(VERDICT_NAMES.map((name) => [name, 0]));
  counts.over = 0;
  counts.none = 0;
  for (const row of rows) {
    if (isOverLimit(row.taper) || isOverLimit(row.outOfRound))
      counts.over++;
    else if (Object.hasOwn(VERDICTS, row.verdict))
      counts[row.verdict]++;
    else
      counts.none++;
  }
  return counts;
}

// --- The words. ----------------------------------------------------------------


function spreadWords(spread, what, unit) {
  if (spread === null)
    return [];
  const range = "from " + valueInUnit(spread.smallest, unit) + " to " + valueInUnit(spread.largest, unit);
  if (spread.printed === null)
    return [endSentence(what + " range " + range + "; their spread could not be worked out")];
  return [endSentence(what + " range " + range + ", a spread of " + valueInUnit(spread.printed, unit))];
}

const largestWords = (value, what, unit) =>
  value === null ? [] : [endSentence("The largest " + what + " is " + valueInUnit(value, unit))];

// How the verdicts fall: the cylinders with one, by verdict, those whose
// bore is to be machined before any fit counts, then those without.
function countsWords(counts, rows) {
  if (rows === 0)
    return ["No cylinder is measured yet."];
  const parts = VERDICT_NAMES.filter((name) => counts[name] > 0)
    .map((name) => counts[name] + " " + VERDICTS[name].word.toLowerCase());
  if (counts.over > 0)
    parts.push(counts.over + " over a taper or out-of-round limit");
  if (counts.none > 0)
    parts.push(counted(counts.none, "without a verdict", "without a verdict"));
  const words = [counted(rows, "cylinder", "cylinders") + ": " + parts.join(", ") + "."];
  if (counts.over > 0)
    words.push(counted(counts.over, "cylinder has", "cylinders have") + " taper or out-of-round over " +
      "the limit: hone or bore " + (counts.over === 1 ? "it" : "them") + " before fitting pistons.");
  return words;
}

// temperatures: the warnings on the measuring temperatures, which come
// first, since they bear on every figure after them.
export async function engineSummary(rows, unit, temperatures = []) {
  const boreSpread = await spreadOf(printedValues(rows, (row) => row.bore), unit);
  const clearanceSpread = await spreadOf(printedValues(rows, (row) => row.clearance), unit);
  const largestTaper = greatestSize(printedValues(rows, (row) => row.taper && row.taper.printed), unit);
  const largestOutOfRound = greatestSize(printedValues(rows, (row) => row.outOfRound && row.outOfRound.printed), unit);
  const counts = verdictCounts(rows);
  const words = [
    ...temperatures,
    ...countsWords(counts, rows.length),
    ...spreadWords(boreSpread, "The bores", unit),
    ...spreadWords(clearanceSpread, "The clearances", unit),
    ...largestWords(largestTaper, "taper", unit),
    ...largestWords(largestOutOfRound, "out-of-round", unit),
  ];
  return { boreSpread, clearanceSpread, largestTaper, largestOutOfRound, counts, words };
}
