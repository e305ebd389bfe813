// The engine in the page's address, to bookmark or send: the form's last
// vector and the units it was typed in, the band, the sheet's units,
// cylinders, values and header, and the match's lists.
import { DIMENSIONS, UNITS, HEADER_FIELDS, SHEET_ROWS_MAX, READING_HEIGHTS, READING_DIRECTIONS, readingKey, FIT_RULES, hasOwn } from "./facts.js";
import { state, bandGiven, rowIsEmpty, TEMPERATURE_UNITS } from "./state.js";
import { quoted } from "./words.js";

const MATCH_KEYS = { bores: "match-bores", pistons: "match-pistons", unit: "match-unit" };
// A row's texts beside its values, each written for every row when any
// row has one.
const ROW_KEYS = { pistonId: "piston-id", note: "row-note" };
// The engine's settings of the sheet, each written when given: [key, part, field].
const SETTING_KEYS = [
  ["taper-max", "limits", "taper"], ["out-of-round-max", "limits", "outOfRound"], ["limits-unit", "limits", "unit"],
  ["grades", "grades", "text"], ["grades-unit", "grades", "unit"],
  ["target-clearance", "boreTo", "target"], ["hone-allowance", "boreTo", "allowance"],
];

// A reading's key in the address, short, since a sheet has up to 96:
// "r3-1t" for cylinder row 3's thrust reading at the top.
const readingParam = (row, height, direction) =>
  "r" + row + "-" + height + READING_DIRECTIONS.find((d) => d.direction === direction).letter;

// The query string of the state.
export function addressQuery() {
  const params = new URLSearchParams();
  const { form, band, sheet, match } = state;
  if (form.args !== null) {
    for (const arg of form.args)
      params.append("arg", arg);
    params.append("form-units", DIMENSIONS.map(({ name }) => form.fields[name].unit).join(","));
  }
  if (bandGiven(band)) {
    params.append("band-min", band.min);
    params.append("band-max", band.max);
    params.append("band-unit", band.unit);
  }
  const headerGiven = HEADER_FIELDS.some(({ name }) => sheet.header[name] !== "");
  const rowGiven = (row) => !rowIsEmpty(row) || row.pistonId !== "" || row.note !== "";
  if (sheet.rows.some(rowGiven) || headerGiven) {
    params.append("units", DIMENSIONS.map(({ name }) => sheet.units[name]).join(","));
    for (const row of sheet.rows) {
      params.append("cylinder", row.cylinder);
      for (const { name } of DIMENSIONS)
        params.append(name, row[name]);
    }
    for (const [name, key] of Object.entries(ROW_KEYS))
      if (sheet.rows.some((row) => row[name] !== ""))
        for (const row of sheet.rows)
          params.append(key, row[name]);
    sheet.rows.forEach((row, i) => {
      for (const { height } of READING_HEIGHTS)
        for (const { direction } of READING_DIRECTIONS) {
          const text = row.readings[readingKey(height, direction)];
          if (text !== "")
            params.append(readingParam(i + 1, height, direction), text);
        }
    });
    for (const { name, key } of HEADER_FIELDS)
      if (sheet.header[name] !== "")
        params.append(key, sheet.header[name]);
  }
  const limitGiven = sheet.limits.taper !== "" || sheet.limits.outOfRound !== "";
  for (const [key, part, name] of SETTING_KEYS) {
    const unitOfNothing = (key === "limits-unit" && !limitGiven) || (key === "grades-unit" && sheet.grades.text === "");
    if (sheet[part][name] !== "" && !unitOfNothing)
      params.append(key, sheet[part][name]);
  }
  if (sheet.fitRule !== FIT_RULES[0].rule)
    params.append("fit-rule", sheet.fitRule);
  if (sheet.temperatureUnit !== "C")
    params.append("temperature-unit", sheet.temperatureUnit);
  if (match.bores !== "" || match.pistons !== "")
    for (const [name, key] of Object.entries(MATCH_KEYS))
      params.append(key, match[name]);
  return params.toString();
}

// The address of the state, whole.
export const addressOf = () => {
  const query = addressQuery();
  return window.location.origin + window.location.pathname + (query ? "?" + query : "");
};

// The address bar shows the state. While the user types it changes at
// most a few times a second, since browsers ignore a page that changes it
// too often; the last change is always written.
const TYPING_WRITE_MS = 250;
let writeTimer = null;
let writtenAt = -Infinity;

// Writes the address now; returns its query.
export function writeAddress() {
  clearTimeout(writeTimer);
  writeTimer = null;
  writtenAt = performance.now();
  const query = addressQuery();
  history.replaceState(null, "", window.location.pathname + (query ? "?" + query : ""));
  return query;
}

// Writes the address now or, when it was written a moment ago, at the end
// of that moment; `written` gets the query.
export function writeAddressSoon(written) {
  if (writeTimer !== null)
    return;
  const wait = writtenAt + TYPING_WRITE_MS - performance.now();
  if (wait <= 0)
    written(writeAddress());
  else
    writeTimer = setTimeout(() => written(writeAddress()), wait);
}

const unknownUnitWords = (unit, used) => "The link's unit " + quoted(unit) + " is not one the page knows (" +
  Object.values(UNITS).map(({ label }) => label).join(", ") + "); " + UNITS[used].many + " are used instead.";

// A unit of the link, or the fallback, with words for one the page does not know.
function linkUnit(unit, fallback, problems) {
  if (unit === null || unit === undefined)
    return fallback;
  if (hasOwn(UNITS, unit))
    return unit;
  problems.push(unknownUnitWords(unit, fallback));
  return fallback;
}

// Whether the address holds an engine at all.
export const addressHolds = (search) => [...new URLSearchParams(search).keys()].length > 0;

// The record a link holds (see state.js loadRecord), read over the
// current state's units; the words for what it refused; the vector of an
// arg link (or null) and the units its values were typed in, in the order
// of the dimensions.
export function recordOfAddress(search) {
  const params = new URLSearchParams(search);
  const problems = [];
  // Links made before the form and the sheet shared a band name it twice.
  const bandKey = params.has("band-min") || params.has("band-max") ? "band-" : "sheet-band-";
  const band = {
    min: params.get(bandKey + "min") || "",
    max: params.get(bandKey + "max") || "",
    unit: linkUnit(params.get(bandKey + "unit"), state.band.unit, problems),
  };
  const linkUnits = params.has("units") ? params.get("units").split(",") : [];
  const units = Object.fromEntries(DIMENSIONS.map(({ name }, i) =>
    [name, linkUnit(linkUnits[i], state.sheet.units[name], problems)]));
  const labels = params.getAll("cylinder");
  const columns = DIMENSIONS.map(({ name }) => params.getAll(name));
  const count = Math.max(labels.length, ...columns.map((column) => column.length));
  const rowTexts = Object.fromEntries(Object.entries(ROW_KEYS).map(([name, key]) => [name, params.getAll(key)]));
  const rows = [];
  for (let i = 0; i < Math.min(count, SHEET_ROWS_MAX); i++) {
    const row = { cylinder: labels[i] || "", readings: {} };
    DIMENSIONS.forEach(({ name }, j) => {
      row[name] = columns[j][i] || "";
    });
    for (const name of Object.keys(ROW_KEYS))
      row[name] = rowTexts[name][i] || "";
    for (const { height } of READING_HEIGHTS)
      for (const { direction } of READING_DIRECTIONS)
        row.readings[readingKey(height, direction)] = params.get(readingParam(i + 1, height, direction)) || "";
    rows.push(row);
  }
  if (count > SHEET_ROWS_MAX)
    problems.push("The link holds " + count + " cylinders; a sheet takes " + SHEET_ROWS_MAX +
      ", so cylinders " + (SHEET_ROWS_MAX + 1) + " to " + count + " were left out.");
  const header = Object.fromEntries(HEADER_FIELDS.map(({ name, key }) => [name, params.get(key) || ""]));
  const match = {
    bores: params.get(MATCH_KEYS.bores) || "",
    pistons: params.get(MATCH_KEYS.pistons) || "",
    unit: linkUnit(params.get(MATCH_KEYS.unit), state.match.unit, problems),
  };
  const settings = { limits: {}, grades: {}, boreTo: {} };
  for (const [key, part, name] of SETTING_KEYS)
    settings[part][name] = params.get(key) || "";
  settings.limits.unit = linkUnit(params.get("limits-unit"), state.sheet.limits.unit, problems);
  settings.grades.unit = linkUnit(params.get("grades-unit"), state.sheet.grades.unit, problems);
  const rule = params.get("fit-rule");
  const temperatureUnit = params.get("temperature-unit");
  const record = {
    band,
    sheet: {
      units, header, rows, ...settings,
      fitRule: FIT_RULES.some((r) => r.rule === rule) ? rule : FIT_RULES[0].rule,
      temperatureUnit: hasOwn(TEMPERATURE_UNITS, temperatureUnit) ? temperatureUnit : "C",
    },
    match,
  };
  const args = params.getAll("arg");
  const typedUnits = params.has("form-units") ? params.get("form-units").split(",") : [];
  return { record, problems, args: args.length > 0 ? args : null, typedUnits };
}
