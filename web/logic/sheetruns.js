// The sheet's runs, with no page: a row's outcome from its values,
// readings, the band, the grades and the machinist's target, kept with
// the key of what it was run from; the grades read once for each text;
// and the engine's summary over the rows' current outcomes.
import { DIMENSIONS, VERDICTS, READING_HEIGHTS, READING_DIRECTIONS, DEVIATION_MODE } from "./facts.js";
import { readingsGiven, bandOrNull } from "./record.js";
import { calculate, usableBand } from "./outcome.js";
import { measureBore } from "./readings.js";
import { printedPiston, boreMixUp } from "./gauge.js";
import { readGrades, gradeFits, gradesWords, boreToSizes } from "./grades.js";
import { engineSummary, temperatureWarning } from "./summary.js";
import { heldVerdictSentence } from "./words.js";
import { measuredBore, sizesAgainstBore } from "./machining.js";
import { missedRevolutions, revolutionWords } from "./revolution.js";
import { csvSetup } from "./csv.js";
import { keptWhileSame } from "./readonce.js";
import { readMaster } from "./deviation.js";

// What a row's outcome was run from: its values and readings, the units,
// the band, the limits, the rules of the fitting reading, the taper and the
// out-of-round, the dial's revolution, what the readings are and their
// master, the grades and the machinist's target.
export const runKey = (row, sheet, band) => JSON.stringify([DIMENSIONS.map(({ name }) => row[name]), row.readings,
  sheet.units, band, sheet.limits, sheet.fitRule, sheet.taperRule, sheet.outOfRoundRule, sheet.dialRevolution,
  sheet.readingMode, sheet.master, sheet.grades, sheet.boreTo]);

// The row's outcome when it is the run of what the row holds now, else null.
export const currentOutcome = (row, sheet, band) =>
  row.outcome !== null && row.outcomeKey === runKey(row, sheet, band) ? row.outcome : null;

// The figures beside a row's run read values with the program's reader,
// which fails when the module cannot be loaded: the row's run then says
// so, and the figures are left out rather than stopping the sheet.
export const orNothing = (promise) => promise.catch(() => null);

// The grades as read, once for each text and unit.
const gradesOf = keptWhileSame(readGrades);
export const sheetGrades = (grades) => gradesOf(grades.text, grades.unit);

// The master of the sheet's deviations as read, once for each text and
// unit; null when the readings are sizes.
const masterOf = keptWhileSame(readMaster);
export const sheetMaster = (sheet) => sheet.readingMode !== DEVIATION_MODE ? Promise.resolve(null) :
  masterOf(sheet.master, sheet.units.bore);

// Which grades fit the row's bore: none without grades, a band or a bore.
async function rowGrades(bore, unit, sheet, band) {
  const usable = usableBand(band);
  if (sheet.grades.text.trim() === "" || usable === null || bore === "")
    return null;
  const { grades } = await sheetGrades(sheet.grades);
  return grades.length === 0 ? null : gradeFits({ text: bore, unit }, grades, sheet.grades.unit, usable);
}

// The machinist's sizes for the row's piston, given a target clearance.
function rowBoreTo(row, unit, sheet, band) {
  const { target, allowance } = sheet.boreTo;
  if (row.piston === "" || target === "")
    return Promise.resolve(null);
  return boreToSizes({ text: row.piston, unit }, { text: target, unit: band.unit }, { text: allowance, unit: band.unit });
}

// The words on each reading a revolution of the dial away from the others.
async function revolutionsOf(given, revolution, unit) {
  return revolutionWords(await missedRevolutions(given, revolution, unit), given, revolution, unit);
}

// A row's runs: its readings measured, the fitting reading (or the bore
// field) as the bore, and the row's run; each part of the sheet and band
// as it stood when the run began.
const runsUnderWay = new Set();

export function rowOutcome(row, sheet, band) {
  const running = runRow(row, sheet, band).finally(() => runsUnderWay.delete(running));
  runsUnderWay.add(running);
  return running;
}

// Resolves once no run of the sheet is under way, and the outcomes of
// those that were are kept: those who waited for a run saw it first.
export async function sheetSettled() {
  while (runsUnderWay.size > 0)
    await Promise.all([...runsUnderWay]);
}

async function runRow(row, sheet, band) {
  const units = { ...sheet.units };
  const pistonPrinted = await orNothing(printedPiston(row.piston, units.piston));
  const geometry = readingsGiven(row) ?
    await orNothing(measureBore({ ...row.readings }, units.bore, sheet.fitRule, { ...sheet.limits },
      { taper: sheet.taperRule, outOfRound: sheet.outOfRoundRule }, await sheetMaster(sheet), pistonPrinted)) : null;
  if (geometry !== null)
    geometry.revolutions = await orNothing(revolutionsOf(geometry.given, sheet.dialRevolution, units.bore)) || [];
  const fitted = geometry !== null && geometry.fitting !== null;
  // A bore typed likelier in the other system's unit is left out of the
  // run, as a reading would be, rather than judged as a size it is not.
  const mixUp = fitted ? null : await orNothing(boreMixUp(row.bore, units.bore, pistonPrinted));
  const bore = fitted ? geometry.fitting.text : mixUp !== null ? "" : row.bore;
  const entries = DIMENSIONS.map(({ name }) => ({ name, text: name === "bore" ? bore : row[name], unit: units[name] }));
  const outcome = await calculate(entries, units, { ...band });
  const grades = await orNothing(rowGrades(bore, units.bore, sheet, band));
  const sizes = await orNothing(rowBoreTo(row, units.piston, sheet, band));
  const machineFirst = geometry === null ? "" : geometry.machineFirst;
  const heldVerdict = machineFirst !== "" && outcome.verdict !== null ?
    heldVerdictSentence(outcome.verdict, outcome.values, usableBand(band), units.clearance) : "";
  const measured = measuredBore({ ...outcome, geometry }, units.bore);
  const sizesCheck = sizesAgainstBore(sizes, measured, units.bore);
  return { ...outcome, geometry, grades, sizes, machineFirst, heldVerdict, measured, sizesCheck, mixUp };
}

// The warnings on the temperatures the parts were measured at, each
// naming its part; none when both are close enough to the reference.
export async function temperatureWarnings(sheet) {
  const words = [];
  for (const [name, what] of [["temperatureBlock", "The block: "], ["temperaturePistons", "The pistons: "]]) {
    const warning = await orNothing(temperatureWarning(sheet.header[name], sheet.temperatureUnit));
    if (warning)
      words.push(what + warning);
  }
  return words;
}

// A row's verdict in one word: a bore to be machined first says so before
// the fit as measured.
const verdictWordOf = (outcome) => outcome.verdict === null ? "" : outcome.machineFirst ?
  "Machine the bore first (as measured: " + VERDICTS[outcome.verdict].word.toLowerCase() + ")" :
  VERDICTS[outcome.verdict].word;

// The summary over the rows' current outcomes, or null with none.
export async function sheetSummary(sheet, band) {
  const answered = (outcome) => outcome.values && outcome.described.tone !== "failed";
  const rows = sheet.rows.map((row) => currentOutcome(row, sheet, band)).filter((outcome) => outcome !== null)
    .map((outcome) => ({
      bore: answered(outcome) ? outcome.values.bore : null,
      clearance: answered(outcome) ? outcome.values.clearance : null,
      verdict: outcome.verdict,
      taper: outcome.geometry ? outcome.geometry.taper : null,
      outOfRound: outcome.geometry ? outcome.geometry.outOfRound : null,
    }));
  if (rows.length === 0)
    return null;
  return orNothing(temperatureWarnings(sheet).then((temperatures) =>
    engineSummary(rows, sheet.units.clearance, temperatures)));
}

// "Top thrust": a reading's height and direction in words.
const readingTitle = ({ height, direction }) =>
  READING_HEIGHTS.find((h) => String(h.height) === String(height)).title + " " +
  READING_DIRECTIONS.find((d) => d.direction === direction).title.toLowerCase();

// The sheet as csv.js takes it: its set-up, each row's typed texts and its
// current outcome.
export function csvRecord(sheet, band, temperatures) {
  return {
    header: { ...sheet.header },
    band: bandOrNull(band),
    setup: csvSetup(sheet, band),
    temperatureWarning: temperatures.join(" "),
    rows: sheet.rows.map((row) => {
      const outcome = currentOutcome(row, sheet, band);
      return {
        cylinder: row.cylinder,
        typed: Object.fromEntries(DIMENSIONS.map(({ name }) => [name, { text: row[name], unit: sheet.units[name] }])),
        computed: outcome ? outcome.computed : null,
        values: outcome ? outcome.values : null,
        verdict: outcome ? outcome.verdict : null,
        verdictWord: outcome ? verdictWordOf(outcome) : "",
        warning: outcome ? outcome.warning : "",
        status: outcome ? outcome.result.status : null,
        message: outcome ? outcome.result.stderr : "",
        pistonId: row.pistonId,
        note: row.note,
        readings: Object.fromEntries(Object.entries(row.readings).map(([key, text]) => [key, { text, unit: sheet.units.bore }])),
        fitting: outcome && outcome.geometry && outcome.geometry.fitting ? readingTitle(outcome.geometry.fitting) : "",
        geometry: outcome ? outcome.geometry : null,
        grades: outcome && outcome.grades ? gradesWords(outcome.grades) : "",
        sizes: outcome ? outcome.sizes : null,
        sizesCheck: outcome ? outcome.sizesCheck.words : "",
      };
    }),
  };
}
