// The page's one state: what is typed into the form, the band, the sheet
// and the match, the units chosen, and each run's outcome. An engine's
// record is the typed part alone; storage, links and the undo keep records,
// and a record from outside is checked against the page's own tables
// before any of it is used.
import { DIMENSIONS, UNITS, DEFAULT_UNIT, BAND_UNIT_DEFAULT, HEADER_FIELDS, SHEET_ROWS_MAX, READING_KEYS, FIT_RULES, hasOwn } from "./facts.js";

const UNITS_KEY = "pistfit-units";
// A typed text longer than this is no value of an engine's; a record from
// outside is cut there, so that no damaged record fills the page.
const TEXT_MAX = 1000;

// The label a new row gets: the smallest whole number no row is called.
export function nextCylinderLabel(rows) {
  const labels = new Set(rows.map((row) => row.cylinder));
  let number = 1;
  while (labels.has(String(number)))
    number++;
  return String(number);
}

// A row of the sheet: its label and texts, its six bore readings, its
// piston's ID and a note; its outcome once it has run, with the key of what
// it was run from.
const emptyReadings = () => Object.fromEntries(READING_KEYS.map((key) => [key, ""]));
export const emptyRow = (cylinder) => ({
  cylinder, ...Object.fromEntries(DIMENSIONS.map(({ name }) => [name, ""])), readings: emptyReadings(),
  pistonId: "", note: "", outcome: null, outcomeKey: null,
});
// The texts of a row that are not its values or readings.
export const ROW_TEXTS = ["cylinder", "pistonId", "note"];
export const TEMPERATURE_UNITS = { C: "°C", F: "°F" };
const FIT_RULE_NAMES = FIT_RULES.map(({ rule }) => rule);
const emptyBand = () => ({ min: "", max: "", unit: BAND_UNIT_DEFAULT });

export const state = {
  form: {
    fields: Object.fromEntries(DIMENSIONS.map(({ name }) => [name, { text: "", unit: DEFAULT_UNIT }])),
    // The vector of the form's last run and its outcome.
    args: null,
    outcome: null,
  },
  // The engine's one band, for the form, the sheet and the match.
  band: emptyBand(),
  sheet: {
    units: Object.fromEntries(DIMENSIONS.map(({ name }) => [name, DEFAULT_UNIT])),
    header: Object.fromEntries(HEADER_FIELDS.map(({ name }) => [name, ""])),
    rows: [],
    // The limits of taper and out-of-round, and which reading a piston is
    // fitted to.
    limits: { taper: "", outOfRound: "", unit: BAND_UNIT_DEFAULT },
    fitRule: FIT_RULE_NAMES[0],
    // The pistons' grades, one a line; the machinist's target clearance
    // (in the band's unit) and honing allowance.
    grades: { text: "", unit: DEFAULT_UNIT },
    boreTo: { target: "", allowance: "" },
    temperatureUnit: "C",
  },
  match: { bores: "", pistons: "", unit: DEFAULT_UNIT },
  // The id under which the engine on the page is kept in the browser.
  engineId: null,
  // Which of the two printing shows: "form" or "sheet".
  lastComputed: "form",
};

// A unit name from outside the page, or the fallback when it is not one
// of the page's own (own properties only: "toString" is no unit).
export const checkedUnit = (name, fallback) => hasOwn(UNITS, name) ? name : fallback;

// A band is kept when any of its bounds is typed.
export const bandGiven = (band) => band.min !== "" || band.max !== "";
export const bandOrNull = (band) => bandGiven(band) ? { min: band.min, max: band.max, unit: band.unit } : null;

export const readingsGiven = (row) => READING_KEYS.some((key) => row.readings[key] !== "");
export const rowIsEmpty = (row) => DIMENSIONS.every(({ name }) => row[name] === "") && !readingsGiven(row);

// --- Changes. --------------------------------------------------------------------

// Whatever keeps the state (storage, the address) listens here; every
// change the user makes is told at once, with {typing: true} for a key
// typed into a field.
const changeListeners = [];
export const onChange = (listener) => changeListeners.push(listener);
export function changed(how = {}) {
  for (const listener of changeListeners)
    listener(how);
}

// --- Records. ----------------------------------------------------------------------

// The typed state as plain data: what storage, links and the undo keep.
export function typedRecord() {
  const { form, band, sheet, match } = state;
  return {
    form: Object.fromEntries(DIMENSIONS.map(({ name }) => [name, { ...form.fields[name] }])),
    band: { ...band },
    sheet: {
      units: { ...sheet.units },
      header: { ...sheet.header },
      rows: sheet.rows.map((row) => ({
        cylinder: row.cylinder, ...Object.fromEntries(DIMENSIONS.map(({ name }) => [name, row[name]])),
        readings: { ...row.readings }, pistonId: row.pistonId, note: row.note,
      })),
      limits: { ...sheet.limits },
      fitRule: sheet.fitRule,
      grades: { ...sheet.grades },
      boreTo: { ...sheet.boreTo },
      temperatureUnit: sheet.temperatureUnit,
    },
    match: { ...match },
  };
}

const isObject = (value) => value !== null && typeof value === "object" && !Array.isArray(value);
const checkedText = (value) => typeof value === "string" ? value.slice(0, TEXT_MAX) : "";
const field = (object, key) => isObject(object) && hasOwn(object, key) ? object[key] : undefined;

// The state made from a record, each part checked; what a record lacks is
// empty. Outcomes are gone: the caller runs what the record holds.
export function loadRecord(record) {
  const { form, band, sheet, match } = state;
  for (const { name } of DIMENSIONS) {
    const typed = field(field(record, "form"), name);
    form.fields[name].text = checkedText(field(typed, "text"));
    form.fields[name].unit = checkedUnit(field(typed, "unit"), form.fields[name].unit);
  }
  form.args = null;
  form.outcome = null;
  const bandRecord = field(record, "band");
  band.min = checkedText(field(bandRecord, "min"));
  band.max = checkedText(field(bandRecord, "max"));
  band.unit = checkedUnit(field(bandRecord, "unit"), band.unit);
  const sheetRecord = field(record, "sheet");
  for (const { name } of DIMENSIONS)
    sheet.units[name] = checkedUnit(field(field(sheetRecord, "units"), name), sheet.units[name]);
  for (const { name } of HEADER_FIELDS)
    sheet.header[name] = checkedText(field(field(sheetRecord, "header"), name));
  const rows = field(sheetRecord, "rows");
  sheet.rows = [];
  for (const row of Array.isArray(rows) ? rows.slice(0, SHEET_ROWS_MAX) : []) {
    const loaded = emptyRow(checkedText(field(row, "cylinder")) || nextCylinderLabel(sheet.rows));
    for (const { name } of DIMENSIONS)
      loaded[name] = checkedText(field(row, name));
    for (const key of READING_KEYS)
      loaded.readings[key] = checkedText(field(field(row, "readings"), key));
    loaded.pistonId = checkedText(field(row, "pistonId"));
    loaded.note = checkedText(field(row, "note"));
    sheet.rows.push(loaded);
  }
  if (sheet.rows.length === 0)
    sheet.rows.push(emptyRow("1"));
  const limits = field(sheetRecord, "limits");
  sheet.limits.taper = checkedText(field(limits, "taper"));
  sheet.limits.outOfRound = checkedText(field(limits, "outOfRound"));
  sheet.limits.unit = checkedUnit(field(limits, "unit"), sheet.limits.unit);
  const rule = field(sheetRecord, "fitRule");
  sheet.fitRule = FIT_RULE_NAMES.includes(rule) ? rule : FIT_RULE_NAMES[0];
  const grades = field(sheetRecord, "grades");
  sheet.grades.text = checkedText(field(grades, "text"));
  sheet.grades.unit = checkedUnit(field(grades, "unit"), sheet.grades.unit);
  const boreTo = field(sheetRecord, "boreTo");
  sheet.boreTo.target = checkedText(field(boreTo, "target"));
  sheet.boreTo.allowance = checkedText(field(boreTo, "allowance"));
  const temperatureUnit = field(sheetRecord, "temperatureUnit");
  sheet.temperatureUnit = hasOwn(TEMPERATURE_UNITS, temperatureUnit) ? temperatureUnit : "C";
  const matchRecord = field(record, "match");
  match.bores = checkedText(field(matchRecord, "bores"));
  match.pistons = checkedText(field(matchRecord, "pistons"));
  match.unit = checkedUnit(field(matchRecord, "unit"), match.unit);
}

// Whether a record holds anything typed: a new engine's does not.
export function recordIsEmpty(record) {
  const form = Object.values(record.form).every(({ text }) => text === "");
  const rows = record.sheet.rows.every((row) => rowIsEmpty(row) && /^\d+$/.test(row.cylinder) &&
    row.pistonId === "" && row.note === "");
  const header = Object.values(record.sheet.header).every((text) => text === "");
  const { limits, grades, boreTo } = record.sheet;
  const settings = [limits.taper, limits.outOfRound, grades.text, boreTo.target, boreTo.allowance].every((text) => text === "");
  return form && rows && header && settings && !bandGiven(record.band) && record.match.bores === "" &&
    record.match.pistons === "";
}

// --- Units remembered between visits: a new engine starts with the last ones. ----------

export function rememberUnits() {
  const units = {};
  for (const { name } of DIMENSIONS) {
    units[name] = state.form.fields[name].unit;
    units["sheet-" + name] = state.sheet.units[name];
  }
  units.band = state.band.unit;
  units.match = state.match.unit;
  try {
    localStorage.setItem(UNITS_KEY, JSON.stringify(units));
  } catch (e) {
    // Storage may be off; the units are then the defaults next time.
  }
}

export function restoreUnits() {
  let units = null;
  try {
    units = JSON.parse(localStorage.getItem(UNITS_KEY));
  } catch (e) {
    units = null;
  }
  if (!isObject(units))
    return;
  const stored = (key, fallback) => checkedUnit(field(units, key), fallback);
  for (const { name } of DIMENSIONS) {
    state.form.fields[name].unit = stored(name, state.form.fields[name].unit);
    state.sheet.units[name] = stored("sheet-" + name, state.sheet.units[name]);
  }
  state.band.unit = stored("band", state.band.unit);
  state.match.unit = stored("match", state.match.unit);
}
