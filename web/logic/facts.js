// The page's facts, kept in facts.json: the three dimensions, the units it
// offers, the program's exit statuses, the verdicts, the sheet's header and
// limit. make_site.py builds the form's fields and the sheet's columns from
// the same file. (The attribute is written in its older form, the one this
// build's bundler reads.)
import facts from "../facts.json" assert { type: "json" };

export const DIMENSIONS = facts.dimensions;

// Each unit the page offers, the program's unit it is given in, and by how
// many places the decimal point moves from the page's unit to the program's.
export const UNITS = facts.units;
export const DEFAULT_UNIT = facts.defaultUnit;
export const BAND_UNIT_DEFAULT = facts.bandUnitDefault;

// Each exit status by name ({report: 0, ..., notRun: -1}), the last for a
// run the page could not start, and what each means.
export const STATUS = Object.fromEntries(facts.statuses.map(({ name, status }) => [name, status]));
const STATUS_MEANINGS = new Map(facts.statuses.map(({ status, meaning }) => [status, meaning]));
export const statusMeaningOf = (status) => STATUS_MEANINGS.get(status);

// A verdict's mark is a symbol and a word, so that it reads without colour.
export const VERDICTS = facts.verdicts;

// The engine's header on the sheet: its name in the state, its address
// key, its field's id and its title.
export const HEADER_FIELDS = facts.headerFields;

export const SHEET_ROWS_MAX = facts.sheetRowsMax;

// The program's error line when not exactly two of the three are given.
export const TWO_OF_THREE = facts.twoOfThree;

export const hasOwn = (table, key) => typeof key === "string" && Object.hasOwn(table, key);
export const dimensionNamed = (name) => DIMENSIONS.find((d) => d.name === name);

// The six readings of a bore: three heights from the deck down, each in
// two directions; a reading's key is its height and direction, "1-thrust".
export const READING_HEIGHTS = facts.readings.heights;
export const READING_DIRECTIONS = facts.readings.directions;
export const readingKey = (height, direction) => height + "-" + direction;
export const READING_KEYS = READING_HEIGHTS.flatMap(({ height }) =>
  READING_DIRECTIONS.map(({ direction }) => readingKey(height, direction)));

// Which reading becomes the bore a piston is fitted to.
export const FIT_RULES = facts.fitRules;

// How the taper and the out-of-round are taken from the readings, the first
// of each the default.
export const TAPER_RULES = facts.taperRules;
export const OUT_OF_ROUND_RULES = facts.outOfRoundRules;

// The temperature scales the sheet's temperatures may be in, the first
// the default, each with its reference and the range close enough to it.
export const TEMPERATURE_UNITS = facts.temperatureUnits;

// The sheet's settings, each once: its place in the record (part and
// name), its field's id, its key in a link, and its kind: a typed text, a
// unit (written in a link only with the texts it is the unit `of`), or a
// choice among the facts named by `choices`, the first the default.
export const SETTINGS = facts.settings;
// The orders a bore's six readings are taken in: by height, each height's
// thrust then pin axis; or by direction, thrust top to bottom, then pin axis.
export const MEASURE_ORDERS = facts.measureOrders;
// What a bore reading holds: its size, or a dial's deviation from a master.
export const READING_MODES = facts.readingModes;
export const DEVIATION_MODE = "deviation";

const CHOICES = { fitRules: FIT_RULES.map(({ rule }) => rule),
  taperRules: TAPER_RULES.map(({ rule }) => rule), outOfRoundRules: OUT_OF_ROUND_RULES.map(({ rule }) => rule),
  temperatureUnits: Object.keys(TEMPERATURE_UNITS),
  measureOrders: MEASURE_ORDERS.map(({ order }) => order),
  readingModes: READING_MODES.map(({ mode }) => mode) };
export const settingChoices = (setting) => CHOICES[setting.choices];
export function settingDefault(setting) {
  if (setting.kind === "choice")
    return settingChoices(setting)[0];
  return setting.kind === "unit" ? facts[setting.defaultOf] : "";
}

// Which of the program's two printed texts stands for a value in `unit`:
// 0 the inches, 1 the millimetres.
export const printedIndex = (unit) => UNITS[unit].program === "in" ? 0 : 1;

// A plain object, as data from outside must be to be read as a record.
export const isObject = (value) => value !== null && typeof value === "object" && !Array.isArray(value);
