// The page's one state: what is typed into the form and the sheet, the
// units and bands chosen, the engine's header, and each run's outcome.
// The address and localStorage are written from it and read into it; what
// they hold is checked against the page's own tables before it is used.
import { DIMENSIONS, UNITS, DEFAULT_UNIT, BAND_UNIT_DEFAULT, HEADER_FIELDS, SHEET_ROWS_MAX, hasOwn } from "./facts.js";
import { quoted } from "./words.js";

const UNITS_KEY = "pistfit-units";

export const emptyRow = () => Object.fromEntries(DIMENSIONS.map(({ name }) => [name, ""]));
const emptyBand = () => ({ min: "", max: "", unit: BAND_UNIT_DEFAULT });

export const state = {
  form: {
    fields: Object.fromEntries(DIMENSIONS.map(({ name }) => [name, { text: "", unit: DEFAULT_UNIT }])),
    band: emptyBand(),
    // The last run's vector and outcome.
    args: null,
    outcome: null,
  },
  sheet: {
    units: Object.fromEntries(DIMENSIONS.map(({ name }) => [name, DEFAULT_UNIT])),
    band: emptyBand(),
    header: Object.fromEntries(HEADER_FIELDS.map(({ name }) => [name, ""])),
    // Each row: the texts typed, and `outcome` once it has run.
    rows: [],
    // The rows a clear took away, until the clear is undone or forgotten.
    cleared: null,
  },
  // Which of the two printing shows: "form" or "sheet".
  lastComputed: "form",
};

// A unit name from outside the page, or the fallback when it is not one
// of the page's own (own properties only: "toString" is no unit).
export const checkedUnit = (name, fallback) => hasOwn(UNITS, name) ? name : fallback;

// A band is kept when any of its bounds is typed.
const bandGiven = (band) => band.min !== "" || band.max !== "";
export const bandOrNull = (band) => bandGiven(band) ? { min: band.min, max: band.max, unit: band.unit } : null;

export const rowIsEmpty = (row) => DIMENSIONS.every(({ name }) => row[name] === "");

// --- The address. --------------------------------------------------------------

// The query string of the state: the form's last vector and its units and
// band, then the sheet's units, rows, band and header.
function addressQuery() {
  const params = new URLSearchParams();
  const form = state.form;
  if (form.args !== null) {
    for (const arg of form.args)
      params.append("arg", arg);
    params.append("form-units", DIMENSIONS.map(({ name }) => form.fields[name].unit).join(","));
  }
  appendBand(params, "band-", form.band);
  const sheet = state.sheet;
  const rows = sheet.rows.filter((row) => !rowIsEmpty(row));
  const headerGiven = HEADER_FIELDS.some(({ name }) => sheet.header[name] !== "");
  if (rows.length > 0 || headerGiven || bandGiven(sheet.band)) {
    params.append("units", DIMENSIONS.map(({ name }) => sheet.units[name]).join(","));
    for (const row of sheet.rows)
      for (const { name } of DIMENSIONS)
        params.append(name, row[name]);
    appendBand(params, "sheet-band-", sheet.band);
    for (const { name, key } of HEADER_FIELDS)
      if (sheet.header[name] !== "")
        params.append(key, sheet.header[name]);
  }
  return params.toString();
}

function appendBand(params, prefix, band) {
  if (!bandGiven(band))
    return;
  params.append(prefix + "min", band.min);
  params.append(prefix + "max", band.max);
  params.append(prefix + "unit", band.unit);
}

export function writeAddress() {
  const query = addressQuery();
  history.replaceState(null, "", window.location.pathname + (query ? "?" + query : ""));
}

function readBand(params, prefix, band, problems) {
  band.min = params.get(prefix + "min") || "";
  band.max = params.get(prefix + "max") || "";
  const unit = params.get(prefix + "unit");
  if (unit !== null) {
    band.unit = checkedUnit(unit, band.unit);
    if (band.unit !== unit)
      problems.push(unknownUnitWords(unit, band.unit));
  }
}

const unknownUnitWords = (unit, used) => "The link's unit " + quoted(unit) + " is not one the page knows (" +
  Object.values(UNITS).map(({ label }) => label).join(", ") + "); " + UNITS[used].many + " are used instead.";

// Reads the address into the state; returns the words for what it refused,
// the vector of an arg link (or null) and the units its values were typed
// in, in the order of the dimensions.
export function readAddress(search) {
  const params = new URLSearchParams(search);
  const problems = [];
  readBand(params, "band-", state.form.band, problems);

  const sheet = state.sheet;
  const units = params.has("units") ? params.get("units").split(",") : [];
  DIMENSIONS.forEach(({ name }, i) => {
    if (i < units.length) {
      sheet.units[name] = checkedUnit(units[i], sheet.units[name]);
      if (sheet.units[name] !== units[i])
        problems.push(unknownUnitWords(units[i], sheet.units[name]));
    }
  });
  const columns = DIMENSIONS.map(({ name }) => params.getAll(name));
  const count = Math.max(...columns.map((column) => column.length));
  for (let i = 0; i < Math.min(count, SHEET_ROWS_MAX); i++) {
    const row = emptyRow();
    DIMENSIONS.forEach(({ name }, j) => {
      row[name] = columns[j][i] || "";
    });
    sheet.rows.push(row);
  }
  if (count > SHEET_ROWS_MAX)
    problems.push("The link holds " + count + " cylinders; a sheet takes " + SHEET_ROWS_MAX +
      ", so cylinders " + (SHEET_ROWS_MAX + 1) + " to " + count + " were left out.");
  readBand(params, "sheet-band-", sheet.band, problems);
  for (const { name, key } of HEADER_FIELDS)
    sheet.header[name] = params.get(key) || "";

  const args = params.getAll("arg");
  const typedUnits = params.has("form-units") ? params.get("form-units").split(",") : [];
  return { problems, args: args.length > 0 ? args : null, typedUnits };
}

// --- Units remembered between visits. ------------------------------------------

export function rememberUnits() {
  const units = {};
  for (const { name } of DIMENSIONS) {
    units[name] = state.form.fields[name].unit;
    units["sheet-" + name] = state.sheet.units[name];
  }
  units.band = state.form.band.unit;
  units["sheet-band"] = state.sheet.band.unit;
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
  if (units === null || typeof units !== "object" || Array.isArray(units))
    return;
  const stored = (key, fallback) => hasOwn(units, key) ? checkedUnit(units[key], fallback) : fallback;
  for (const { name } of DIMENSIONS) {
    state.form.fields[name].unit = stored(name, state.form.fields[name].unit);
    state.sheet.units[name] = stored("sheet-" + name, state.sheet.units[name]);
  }
  state.form.band.unit = stored("band", state.form.band.unit);
  state.sheet.band.unit = stored("sheet-band", state.sheet.band.unit);
}
