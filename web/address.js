// The engine in the page's address, to bookmark or send: the form's last
// vector and the units it was typed in, the band, the sheet's units,
// cylinders, values and header, and the match's lists.
import { DIMENSIONS, UNITS, HEADER_FIELDS, SHEET_ROWS_MAX, hasOwn } from "./facts.js";
import { state, bandGiven, rowIsEmpty } from "./state.js";
import { quoted } from "./words.js";

const MATCH_KEYS = { bores: "match-bores", pistons: "match-pistons", unit: "match-unit" };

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
  if (sheet.rows.some((row) => !rowIsEmpty(row)) || headerGiven) {
    params.append("units", DIMENSIONS.map(({ name }) => sheet.units[name]).join(","));
    for (const row of sheet.rows) {
      params.append("cylinder", row.cylinder);
      for (const { name } of DIMENSIONS)
        params.append(name, row[name]);
    }
    for (const { name, key } of HEADER_FIELDS)
      if (sheet.header[name] !== "")
        params.append(key, sheet.header[name]);
  }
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
  const rows = [];
  for (let i = 0; i < Math.min(count, SHEET_ROWS_MAX); i++) {
    const row = { cylinder: labels[i] || "" };
    DIMENSIONS.forEach(({ name }, j) => {
      row[name] = columns[j][i] || "";
    });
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
  const record = { band, sheet: { units, header, rows }, match };
  const args = params.getAll("arg");
  const typedUnits = params.has("form-units") ? params.get("form-units").split(",") : [];
  return { record, problems, args: args.length > 0 ? args : null, typedUnits };
}
