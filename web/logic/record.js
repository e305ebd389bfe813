// An engine's record, its shape written once: what is typed into the form,
// the band, the sheet and the match, as storage, links and the undo keep
// it. Everything that reads or writes a record (the page's state, the
// empty engine, the link) takes its fields from here, and a record from
// outside is checked against the page's own tables before any of it is used.
import {
  DIMENSIONS, UNITS, DEFAULT_UNIT, BAND_UNIT_DEFAULT, HEADER_FIELDS, SHEET_ROWS_MAX, READING_HEIGHTS,
  READING_DIRECTIONS, READING_KEYS, SETTINGS, settingChoices, settingDefault, readingKey, hasOwn, isObject,
} from "./facts.js";
import { quoted, counted } from "./words.js";

// A unit name from outside the page, or the fallback when it is not one
// of the page's own (own properties only: "toString" is no unit).
export const checkedUnit = (name, fallback) => hasOwn(UNITS, name) ? name : fallback;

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
// A row's texts beside its values and readings, with their keys in a link.
const ROW_TEXTS = { pistonId: "piston-id", note: "row-note" };

export const readingsGiven = (row) => READING_KEYS.some((key) => row.readings[key] !== "");
export const rowIsEmpty = (row) => DIMENSIONS.every(({ name }) => row[name] === "") && !readingsGiven(row);
// A row holds something typed when a text is, or its label is not a number
// the page gives.
const rowGiven = (row) => !rowIsEmpty(row) || Object.keys(ROW_TEXTS).some((name) => row[name] !== "") ||
  !/^\d+$/.test(row.cylinder);

// The band and the match: texts with one unit, in a link all together
// whenever any of the texts is typed.
const GROUPS = {
  band: { texts: ["min", "max"], keys: { min: "band-min", max: "band-max", unit: "band-unit" } },
  match: { texts: ["bores", "pistons"], keys: { bores: "match-bores", pistons: "match-pistons", unit: "match-unit" } },
};
const groupGiven = (group, values) => GROUPS[group].texts.some((name) => values[name] !== "");

// A band is kept when any of its bounds is typed.
export const bandGiven = (band) => groupGiven("band", band);
export const bandOrNull = (band) => bandGiven(band) ? { min: band.min, max: band.max, unit: band.unit } : null;

// A setting's value in a record's sheet, and its place to write to.
export const settingOf = (sheet, { part, name }) => part === "sheet" ? sheet[name] : sheet[part][name];
export function putSetting(sheet, { part, name }, value) {
  if (part === "sheet")
    sheet[name] = value;
  else
    (sheet[part] = sheet[part] || {})[name] = value;
}

// Two records hold the same, as the JSON storage and links keep them.
export const sameRecord = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// The typed state of a new page: every text empty, every unit its default.
export function emptyState() {
  const sheet = {
    units: Object.fromEntries(DIMENSIONS.map(({ name }) => [name, DEFAULT_UNIT])),
    header: Object.fromEntries(HEADER_FIELDS.map(({ name }) => [name, ""])),
    rows: [],
  };
  for (const setting of SETTINGS)
    putSetting(sheet, setting, settingDefault(setting));
  return {
    form: { fields: Object.fromEntries(DIMENSIONS.map(({ name }) => [name, { text: "", unit: DEFAULT_UNIT }])), args: null },
    band: { min: "", max: "", unit: BAND_UNIT_DEFAULT },
    sheet,
    match: { bores: "", pistons: "", unit: DEFAULT_UNIT },
  };
}

// The typed part of the state as plain data.
export function typedRecord({ form, band, sheet, match }) {
  const record = {
    form: Object.fromEntries(DIMENSIONS.map(({ name }) => [name, { ...form.fields[name] }])),
    band: { ...band },
    sheet: {
      units: { ...sheet.units },
      header: { ...sheet.header },
      rows: sheet.rows.map((row) => ({
        cylinder: row.cylinder, ...Object.fromEntries(DIMENSIONS.map(({ name }) => [name, row[name]])),
        readings: { ...row.readings }, ...Object.fromEntries(Object.keys(ROW_TEXTS).map((name) => [name, row[name]])),
      })),
    },
    match: { ...match },
  };
  for (const setting of SETTINGS)
    putSetting(record.sheet, setting, settingOf(sheet, setting));
  return record;
}

// A text from outside is taken whole, whatever its length: what the user
// typed comes back as typed, and is never saved again cut. Only its type is
// checked.
const checkedText = (value) => typeof value === "string" ? value : "";
const field = (object, key) => isObject(object) && hasOwn(object, key) ? object[key] : undefined;

// The texts typed in a box of many lines, by their part of the record: the
// notes, the grades and the match's lists. Every other text is typed in a
// field of one line, which cannot show a line break, so a break from
// outside (CR LF, CR, LF, or a line or paragraph separator) becomes a space.
const MANY_LINES = { header: ["note"], row: ["note"], grades: ["text"], match: ["bores", "pistons"] };
const keepsLines = (part, name) => hasOwn(MANY_LINES, part) && MANY_LINES[part].includes(name);
const LINE_BREAK = /\r\n|[\r\n\u2028\u2029]/g;
const holdsLineBreak = (text) => text.search(LINE_BREAK) >= 0;
const checkedTextOf = (part, name, value) =>
  keepsLines(part, name) ? checkedText(value) : checkedText(value).replace(LINE_BREAK, " ");

// The state made from a record, each part checked; what a record lacks is
// empty, and a unit it lacks stays as it was. Outcomes are gone: the
// caller runs what the record holds.
export function loadRecord(state, record) {
  const { form, band, sheet, match } = state;
  for (const { name } of DIMENSIONS) {
    const typed = field(field(record, "form"), name);
    form.fields[name].text = checkedTextOf("form", name, field(typed, "text"));
    form.fields[name].unit = checkedUnit(field(typed, "unit"), form.fields[name].unit);
  }
  form.args = null;
  for (const [part, group] of Object.entries(GROUPS)) {
    const given = field(record, part);
    for (const name of group.texts)
      state[part][name] = checkedTextOf(part, name, field(given, name));
    state[part].unit = checkedUnit(field(given, "unit"), state[part].unit);
  }
  const sheetRecord = field(record, "sheet");
  for (const { name } of DIMENSIONS)
    sheet.units[name] = checkedUnit(field(field(sheetRecord, "units"), name), sheet.units[name]);
  for (const { name } of HEADER_FIELDS)
    sheet.header[name] = checkedTextOf("header", name, field(field(sheetRecord, "header"), name));
  const rows = field(sheetRecord, "rows");
  sheet.rows = [];
  for (const row of Array.isArray(rows) ? rows.slice(0, SHEET_ROWS_MAX) : []) {
    const loaded = emptyRow(checkedTextOf("row", "cylinder", field(row, "cylinder")) || nextCylinderLabel(sheet.rows));
    for (const { name } of DIMENSIONS)
      loaded[name] = checkedTextOf("row", name, field(row, name));
    for (const key of READING_KEYS)
      loaded.readings[key] = checkedTextOf("readings", key, field(field(row, "readings"), key));
    for (const name of Object.keys(ROW_TEXTS))
      loaded[name] = checkedTextOf("row", name, field(row, name));
    sheet.rows.push(loaded);
  }
  if (sheet.rows.length === 0)
    sheet.rows.push(emptyRow("1"));
  for (const setting of SETTINGS) {
    const given = setting.part === "sheet" ? field(sheetRecord, setting.name) :
      field(field(sheetRecord, setting.part), setting.name);
    if (setting.kind === "text")
      putSetting(sheet, setting, checkedTextOf(setting.part, setting.name, given));
    else if (setting.kind === "unit")
      putSetting(sheet, setting, checkedUnit(given, settingOf(sheet, setting)));
    else
      putSetting(sheet, setting, settingChoices(setting).includes(given) ? given : settingDefault(setting));
  }
}

// Whether a record holds anything typed: a new engine's does not.
export function recordIsEmpty(record) {
  const { sheet } = record;
  const form = Object.values(record.form).every(({ text }) => text === "");
  const rows = !sheet.rows.some(rowGiven);
  const header = Object.values(sheet.header).every((text) => text === "");
  const settings = SETTINGS.filter(({ kind }) => kind === "text").every((setting) => settingOf(sheet, setting) === "");
  return form && rows && header && settings && !groupGiven("band", record.band) && !groupGiven("match", record.match);
}

// A new engine's record: nothing typed, the units of the record given.
export function emptyRecordWithUnits(record) {
  const units = (part) => ({ unit: record[part].unit });
  return {
    form: Object.fromEntries(Object.entries(record.form).map(([name, { unit }]) => [name, { text: "", unit }])),
    band: units("band"),
    sheet: { units: record.sheet.units, header: {}, rows: [] },
    match: units("match"),
  };
}

// --- The record in a link. ---------------------------------------------------------

// A reading's key in a link, short, since a sheet has up to 96:
// "r3-1t" for cylinder row 3's thrust reading at the top.
const readingParam = (row, height, direction) =>
  "r" + row + "-" + height + READING_DIRECTIONS.find((d) => d.direction === direction).letter;

// The query string of a state: the form's last vector and the units it was
// typed in, the band, the sheet's units, cylinders, values and header, its
// settings, and the match's lists.
export function linkQuery({ form, band, sheet, match }) {
  const params = new URLSearchParams();
  if (form.args !== null) {
    for (const arg of form.args)
      params.append("arg", arg);
    params.append("form-units", DIMENSIONS.map(({ name }) => form.fields[name].unit).join(","));
  }
  const appendGroup = (part, values) => {
    if (groupGiven(part, values))
      for (const [name, key] of Object.entries(GROUPS[part].keys))
        params.append(key, values[name]);
  };
  appendGroup("band", band);
  const headerGiven = HEADER_FIELDS.some(({ name }) => sheet.header[name] !== "");
  if (sheet.rows.some(rowGiven) || headerGiven) {
    params.append("units", DIMENSIONS.map(({ name }) => sheet.units[name]).join(","));
    for (const row of sheet.rows) {
      params.append("cylinder", row.cylinder);
      for (const { name } of DIMENSIONS)
        params.append(name, row[name]);
    }
    for (const [name, key] of Object.entries(ROW_TEXTS))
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
  // A text when typed, a unit with the texts it is the unit of, and the
  // choices after them when not their defaults.
  for (const setting of SETTINGS.filter(({ kind }) => kind !== "choice")) {
    const value = settingOf(sheet, setting);
    const texts = setting.kind === "unit" ? setting.of.map((name) => sheet[setting.part][name]) : [value];
    if (value !== "" && texts.some((text) => text !== ""))
      params.append(setting.key, value);
  }
  for (const setting of SETTINGS.filter(({ kind }) => kind === "choice"))
    if (settingOf(sheet, setting) !== settingDefault(setting))
      params.append(setting.key, settingOf(sheet, setting));
  appendGroup("match", match);
  return params.toString();
}

// --- What a link holds, key by key. ---

// Links made before the form and the sheet shared a band named it twice,
// the sheet's under these keys.
const OLD_BAND_KEYS = Object.fromEntries(Object.entries(GROUPS.band.keys).map(([name, key]) => [name, "sheet-" + key]));
// The keys a link gives once for each row, and those it gives once.
const ROW_KEYS = new Set(["arg", "cylinder", ...DIMENSIONS.map(({ name }) => name), ...Object.values(ROW_TEXTS)]);
const UNIT_KEYS = ["form-units", "units", GROUPS.band.keys.unit, OLD_BAND_KEYS.unit, GROUPS.match.keys.unit];
const ONCE_KEYS = new Set([
  ...UNIT_KEYS, ...Object.values(GROUPS.band.keys), ...Object.values(OLD_BAND_KEYS), ...Object.values(GROUPS.match.keys),
  ...HEADER_FIELDS.map(({ key }) => key), ...SETTINGS.map(({ key }) => key),
]);
// A reading's key: the row it is of, counted from 1, or 0 for a key that
// is not a reading's.
const READING_ENDS = new Set(READING_HEIGHTS.flatMap(({ height }) => READING_DIRECTIONS.map(({ letter }) => height + letter)));
function readingRowOf(key) {
  const found = /^r([1-9][0-9]*)-(.+)$/.exec(key);
  return found !== null && READING_ENDS.has(found[2]) ? Number(found[1]) : 0;
}
const isLinkKey = (key) => ROW_KEYS.has(key) || ONCE_KEYS.has(key) || readingRowOf(key) > 0;
// The keys whose values are typed into a field of one line: every text's
// but the notes', the grades' and the match's lists (not the vector, the
// units or the choices, which are no typed text).
const LINES_KEYS = new Set([
  ...HEADER_FIELDS.filter(({ name }) => keepsLines("header", name)).map(({ key }) => key),
  ...Object.entries(ROW_TEXTS).filter(([name]) => keepsLines("row", name)).map(([, key]) => key),
  ...SETTINGS.filter(({ part, name }) => keepsLines(part, name)).map(({ key }) => key),
  ...GROUPS.match.texts.filter((name) => keepsLines("match", name)).map((name) => GROUPS.match.keys[name]),
]);
const NO_TEXT_KEYS = new Set(["arg", ...UNIT_KEYS, ...SETTINGS.filter(({ kind }) => kind !== "text").map(({ key }) => key)]);
const isOneLineKey = (key) => isLinkKey(key) && !LINES_KEYS.has(key) && !NO_TEXT_KEYS.has(key);

// Whether a link's query holds any of an engine's record: a link of none
// of the page's keys (one a site or a message added, "?utm_source=x") opens
// the page as a plain visit does.
export const linkHoldsRecord = (search) => [...new URLSearchParams(search).keys()].some(isLinkKey);

// "a", "a and b", "a, b and c"; past NAMED_MAX names, the count of the rest.
const NAMED_MAX = 10;
function namesWords(names) {
  const named = names.length > NAMED_MAX ? [...names.slice(0, NAMED_MAX - 1), (names.length - NAMED_MAX + 1) + " more"] : names;
  return named.length === 1 ? named[0] : named.slice(0, -1).join(", ") + " and " + named[named.length - 1];
}
const keysWords = (keys) => namesWords(keys.map(quoted));
const distinct = (items) => [...new Set(items)];

// The band of a link: each text and its unit from its own key when the
// link has it, else from the old one, since a link may be half of each;
// the words for what was read so, and for an old key left out beside a new
// one of another value.
function bandOfLink(params, linkUnit, current) {
  const keys = GROUPS.band.keys;
  const anyNew = Object.values(keys).some((key) => params.has(key));
  const band = {}, mixed = [], leftOut = [];
  for (const [name, key] of Object.entries(keys)) {
    const old = OLD_BAND_KEYS[name];
    const value = params.has(key) ? params.get(key) : params.get(old);
    if (params.has(key) && params.has(old) && params.get(old) !== params.get(key))
      leftOut.push(old);
    else if (!params.has(key) && params.has(old) && anyNew)
      mixed.push(old);
    band[name] = name === "unit" ? linkUnit(value, current.band.unit) : value || "";
  }
  const problems = [];
  if (mixed.length > 0)
    problems.push("The link gives the band partly in the keys of older links (" + keysWords(mixed) +
      ") and partly in today's; they are read together, as one band.");
  if (leftOut.length > 0)
    problems.push("The link gives the band twice, in today's keys and again in those of older links; today's are used, " +
      "so " + keysWords(leftOut) + " " + (leftOut.length === 1 ? "was" : "were") + " left out.");
  return { band, problems };
}

// What a link holds that no part of the record takes, each named: a key
// given more than once that is taken once, readings of rows past the
// link's cylinders, line breaks in a field of one line, and keys that are
// not the page's. `rows` is the count of the link's rows.
function linkFaults(params, rows) {
  const keys = distinct([...params.keys()]);
  const problems = [];
  const repeated = keys.filter((key) => (ONCE_KEYS.has(key) || readingRowOf(key) > 0) && params.getAll(key).length > 1);
  if (repeated.length > 0)
    problems.push("The link gives " + keysWords(repeated) + " more than once; the first value" +
      (repeated.length === 1 ? "" : " of each") + " is used, the others were left out.");
  // Readings of rows past the sheet's limit but within the link's rows are
  // left out with their cylinders, and said so with them.
  const readingsPast = distinct(keys.map(readingRowOf).filter((row) => row > rows)).sort((a, b) => a - b);
  if (readingsPast.length > 0)
    problems.push("The link gives readings for " + (readingsPast.length === 1 ? "cylinder " : "cylinders ") +
      namesWords(readingsPast.map(String)) + " but holds " + (rows === 0 ? "no cylinders" : counted(rows, "cylinder", "cylinders")) +
      "; those readings were left out.");
  const broken = keys.filter((key) => isOneLineKey(key) && params.getAll(key).some(holdsLineBreak));
  if (broken.length > 0)
    problems.push("The link's " + keysWords(broken) + " held line breaks, which a field of one line cannot show; " +
      "each break is a space now.");
  const unknown = keys.filter((key) => !isLinkKey(key));
  if (unknown.length > 0)
    problems.push("The link's " + keysWords(unknown) + " " + (unknown.length === 1 ? "is no key" : "are no keys") +
      " of the page's; " + (unknown.length === 1 ? "it was" : "they were") + " left out.");
  return problems;
}

// The record a link holds (see loadRecord), each unit the link lacks taken
// from `current`, a state; the link's problems, each unit it names that the
// page does not know among them, read with `unitProblem(unit, used)`, and
// everything else of the link that the record does not take; the vector of
// an arg link (or null) and the units its values were typed in, in the
// order of the dimensions.
export function recordOfLink(search, current, unitProblem) {
  const params = new URLSearchParams(search);
  const problems = [];
  const linkUnit = (unit, fallback) => {
    if (unit === null || unit === undefined)
      return fallback;
    if (hasOwn(UNITS, unit))
      return unit;
    problems.push(unitProblem(unit, fallback));
    return fallback;
  };
  const { band, problems: bandProblems } = bandOfLink(params, linkUnit, current);
  const linkUnits = params.has("units") ? params.get("units").split(",") : [];
  const units = Object.fromEntries(DIMENSIONS.map(({ name }, i) => [name, linkUnit(linkUnits[i], current.sheet.units[name])]));
  const labels = params.getAll("cylinder");
  const columns = DIMENSIONS.map(({ name }) => params.getAll(name));
  const count = Math.max(labels.length, ...columns.map((column) => column.length));
  const rowTexts = Object.fromEntries(Object.entries(ROW_TEXTS).map(([name, key]) => [name, params.getAll(key)]));
  const rows = [];
  for (let i = 0; i < Math.min(count, SHEET_ROWS_MAX); i++) {
    const row = { cylinder: labels[i] || "", readings: {} };
    DIMENSIONS.forEach(({ name }, j) => {
      row[name] = columns[j][i] || "";
    });
    for (const name of Object.keys(ROW_TEXTS))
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
    ...Object.fromEntries(GROUPS.match.texts.map((name) => [name, params.get(GROUPS.match.keys[name]) || ""])),
    unit: linkUnit(params.get(GROUPS.match.keys.unit), current.match.unit),
  };
  const sheet = { units, header, rows };
  for (const setting of SETTINGS) {
    const given = params.get(setting.key);
    if (setting.kind === "text")
      putSetting(sheet, setting, given || "");
    else if (setting.kind === "unit")
      putSetting(sheet, setting, linkUnit(given, settingOf(current.sheet, setting)));
    else if (given === null || settingChoices(setting).includes(given))
      putSetting(sheet, setting, given === null ? settingDefault(setting) : given);
    else {
      putSetting(sheet, setting, settingDefault(setting));
      problems.push("The link's " + quoted(setting.key) + " " + quoted(given) + " is none of the page's choices (" +
        settingChoices(setting).join(", ") + "); " + quoted(settingDefault(setting)) + " is used instead.");
    }
  }
  problems.push(...bandProblems, ...linkFaults(params, count));
  const args = params.getAll("arg");
  const typedUnits = params.has("form-units") ? params.get("form-units").split(",") : [];
  return { record: { band, sheet, match }, problems, args: args.length > 0 ? args : null, typedUnits };
}
