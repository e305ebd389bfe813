// The sheet as CSV (RFC 4180, CR LF line ends, UTF-8 with a byte-order mark)
// in two styles: "point", comma separated with decimal points, and "comma",
// semicolon separated with decimal commas, as spreadsheets in decimal-comma
// locales expect. Only the values the program printed, the bounds typed as
// plain decimals (the band's, the limits', the target's) and the status are
// written as numbers, bare; every other cell is text, in quotes. RFC 4180
// lets any field be quoted, and a spreadsheet told to take quoted fields as
// text then keeps a label "05", "1e5", "3/4" or "TRUE" as typed, where a
// bare one would become a number, a date or a truth value. A typed value is
// written with its unit ("76,2 mm"), so that it stays text even in a
// spreadsheet that looks past the quotes. csvread.js reads the file back.
import { parseDecimal } from "./decimal.js";
import {
  DIMENSIONS, HEADER_FIELDS, READING_HEIGHTS, READING_DIRECTIONS, FIT_RULES, TAPER_RULES, OUT_OF_ROUND_RULES,
  TEMPERATURE_UNITS, READING_MODES, DEVIATION_MODE, readingKey, hasOwn,
} from "./facts.js";
import { emptyState } from "./record.js";

// Each style's separator, decimal mark, and how its file's name ends.
export const CSV_STYLES = {
  point: { separator: ",", decimalMark: ".", fileNameEnd: ".csv" },
  comma: { separator: ";", decimalMark: ",", fileNameEnd: "-semicolons.csv" },
};
const csvStyleOf = (style) => hasOwn(CSV_STYLES, style) ? CSV_STYLES[style] : null;

// Spreadsheets that guess a file's character set take it for UTF-8 when it
// starts with a byte-order mark; without one, many take it for the system's
// legacy code page and garble every letter beyond ASCII.
export const BYTE_ORDER_MARK = "\uFEFF";

// A number cell: a plain decimal text with the style's decimal mark and
// without a leading plus sign. A text that is not plain (an infinity, a
// bound typed with a comma) is written as text.
function csvNumberCell(text, style) {
  if (parseDecimal(text) === null)
    return csvTextCell(text);
  return text.replace(/^\+/, "").replace(".", style.decimalMark);
}

// Whether a text gets the usual guard, a leading apostrophe: a text a
// spreadsheet would run as a formula, unless it is a plain number, which no
// spreadsheet runs; and a text that starts with an apostrophe before such
// a text, so that a reader takes away exactly the apostrophes the writer
// added ("'=1" is written "''=1").
export function csvNeedsGuard(text) {
  if (/^[=+\-@\t\r]/.test(text) && parseDecimal(text) === null)
    return true;
  return text.startsWith("'") && csvNeedsGuard(text.slice(1));
}

// A text cell: guarded, and in quotes with its quotes doubled; an empty
// text is an empty cell.
function csvTextCell(text) {
  if (text === "")
    return "";
  const guarded = csvNeedsGuard(text) ? "'" + text : text;
  return '"' + guarded.replace(/"/g, '""') + '"';
}

// Every cell is quoted already where it needs to be.
function csvLine(cells, style) {
  return cells.join(style.separator) + "\r\n";
}

// The program's message on one line: each line break (CR LF, CR or LF)
// becomes a blank, and those at the start and the end are dropped.
function csvOneLine(message) {
  return message.replace(/^(?:\r\n|\r|\n)+|(?:\r\n|\r|\n)+$/g, "").replace(/\r\n|\r|\n/g, " ");
}

// A text as typed with its unit, or nothing when nothing was typed.
function csvWithUnit(text, unit) {
  return text === "" ? "" : text + " " + unit;
}

// The set-up of a record's sheet and band, as the CSV's header writes it.
export function csvSetup(sheet, band) {
  return {
    fitRule: sheet.fitRule,
    taperRule: sheet.taperRule,
    outOfRoundRule: sheet.outOfRoundRule,
    limits: { ...sheet.limits },
    grades: { ...sheet.grades },
    boreTo: { target: sheet.boreTo.target, allowance: sheet.boreTo.allowance, unit: band.unit },
    temperatureUnit: sheet.temperatureUnit,
    units: { ...sheet.units },
    readingMode: sheet.readingMode,
    master: sheet.master,
  };
}

// The header's lines between the engine's fields and the column titles,
// in order: [title, kind, where in the set-up]. A "bound" is a number (or
// a text, when not plain) with its unit in a cell of its own; a "text" has
// its unit beside it too; both cells are empty when nothing is typed. A
// "choice" is written as its title.
export const SETUP_LINES = [
  ["Fit rule", "choice", "fitRule"],
  ["Taper rule", "choice", "taperRule"],
  ["Out-of-round rule", "choice", "outOfRoundRule"],
  ["Taper limit", "bound", "limits", "taper"],
  ["Out-of-round limit", "bound", "limits", "outOfRound"],
  ["Grades", "text", "grades", "text"],
  ["Target clearance", "bound", "boreTo", "target"],
  ["Honing allowance", "bound", "boreTo", "allowance"],
  ["Temperature unit", "choice", "temperatureUnit"],
];
// A sheet given without its set-up has a new engine's.
const EMPTY_SETUP = ((empty) => csvSetup(empty.sheet, empty.band))(emptyState());

export const BAND_LINES = [["Band minimum", "min"], ["Band maximum", "max"]];
export const UNITS_LINE = "Units as typed";
// Written after the units only when the readings are deviations, so that a
// sheet of sizes is written as it always was: the mode, and the master
// with the bore column's unit beside it.
export const READING_MODE_LINE = "Reading mode";
export const MASTER_LINE = "Master";
export const TEMPERATURE_LINE = "Temperature warning";

// Each choice's values and the titles they are written as.
export const CHOICE_TITLES = {
  fitRule: Object.fromEntries(FIT_RULES.map(({ rule, title }) => [rule, title])),
  taperRule: Object.fromEntries(TAPER_RULES.map(({ rule, title }) => [rule, title])),
  outOfRoundRule: Object.fromEntries(OUT_OF_ROUND_RULES.map(({ rule, title }) => [rule, title])),
  temperatureUnit: Object.fromEntries(Object.entries(TEMPERATURE_UNITS).map(([unit, { symbol }]) => [unit, symbol])),
  readingMode: Object.fromEntries(READING_MODES.map(({ mode, title }) => [mode, title])),
};

function csvValueLine(title, kind, value, unit, style) {
  if (value === "")
    return csvLine([csvTextCell(title), "", ""], style);
  const cell = kind === "bound" ? csvNumberCell(value, style) : csvTextCell(value);
  return csvLine([csvTextCell(title), cell, csvTextCell(unit)], style);
}

function csvSetupLines(setup, style) {
  return SETUP_LINES.map(([title, kind, part, name]) => {
    if (kind === "choice")
      return csvLine([csvTextCell(title), csvTextCell(CHOICE_TITLES[part][setup[part]] || "")], style);
    return csvValueLine(title, kind, setup[part][name], setup[part].unit, style);
  }).join("") + csvLine([csvTextCell(UNITS_LINE), ...DIMENSIONS.map(({ name }) => csvTextCell(setup.units[name]))], style)
    + (setup.readingMode !== DEVIATION_MODE ? "" :
      csvLine([csvTextCell(READING_MODE_LINE), csvTextCell(CHOICE_TITLES.readingMode[setup.readingMode])], style)
      + csvValueLine(MASTER_LINE, "bound", setup.master, setup.units.bore, style));
}

function csvHeaderLines(sheet, style) {
  const band = sheet.band === null ? { min: "", max: "", unit: "" } : sheet.band;
  return HEADER_FIELDS.map(({ name, title }) => csvLine([csvTextCell(title), csvTextCell(sheet.header[name] || "")], style)).join("")
    + BAND_LINES.map(([title, name]) => csvValueLine(title, "bound", band[name], band.unit, style)).join("")
    + csvSetupLines(sheet.setup || EMPTY_SETUP, style)
    + csvLine([csvTextCell(TEMPERATURE_LINE), csvTextCell(sheet.temperatureWarning || "")], style);
}

// The program's unit systems in the order of its report's lines.
const PRINTED_SYSTEMS = ["in", "mm"];

// A bore's six readings, in the order of their columns: [key, title].
export const READING_COLUMNS = READING_HEIGHTS.flatMap((h) => READING_DIRECTIONS.map((d) =>
  [readingKey(h.height, d.direction), h.title + " " + d.title.toLowerCase()]));
// The bore's figures found from its readings, each in inches and
// millimetres as printed, with its verdict against its limit.
const FIGURES = [["taper", "Taper"], ["outOfRound", "Out-of-round"]];
// The machinist's sizes of a row's piston.
const SIZES = [["honeTo", "Hone to"], ["boreTo", "Bore to"]];

// In deviation mode each reading's column of the deviation as typed has
// its size beside it, as printed.
const readingTitles = (title, readingMode) => [title + " as typed",
  ...(readingMode !== DEVIATION_MODE ? [] : PRINTED_SYSTEMS.map((system) => title + " size (" + system + ")"))];

export function csvColumnTitles(readingMode = "size") {
  const titles = (suffix) => DIMENSIONS.map(({ title }) => title + suffix);
  return [
    "Cylinder",
    ...titles(" as typed"),
    "Computed",
    ...PRINTED_SYSTEMS.flatMap((system) => titles(" (" + system + ")")),
    "Verdict", "Warning", "Status", "Message",
    "Piston ID", "Note",
    ...READING_COLUMNS.flatMap(([, title]) => readingTitles(title, readingMode)),
    "Fitting reading",
    ...FIGURES.flatMap(([, title]) => [...PRINTED_SYSTEMS.map((system) => title + " (" + system + ")"), title + " verdict"]),
    "Grades",
    ...SIZES.flatMap(([, title]) => PRINTED_SYSTEMS.map((system) => title + " (" + system + ")")),
    "Bore-to check",
  ];
}

function csvFigureFields(figure, style) {
  if (figure === null || figure === undefined)
    return [...PRINTED_SYSTEMS.map(() => ""), ""];
  return [...figure.printed.map((text) => csvNumberCell(text, style)), csvTextCell(figure.verdict || "")];
}

// A reading's cells: as typed, and in deviation mode its size as printed.
function csvReadingFields(row, key, readingMode, style) {
  const reading = (row.readings || {})[key];
  const typed = reading ? csvTextCell(csvWithUnit(reading.text, reading.unit)) : "";
  if (readingMode !== DEVIATION_MODE)
    return [typed];
  const given = row.geometry ? row.geometry.given.find((measured) => measured.key === key) : undefined;
  return [typed, ...PRINTED_SYSTEMS.map((system, place) => given ? csvNumberCell(given.printed[place], style) : "")];
}

function csvRowFields(row, readingMode, style) {
  const typed = DIMENSIONS.map(({ name }) =>
    csvTextCell(csvWithUnit(row.typed[name].text, row.typed[name].unit)));
  // A row's values hold each dimension's printed texts in the order of
  // PRINTED_SYSTEMS.
  const printed = (place) => DIMENSIONS.map(({ name }) =>
    row.values === null ? "" : csvNumberCell(row.values[name][place], style));
  return [
    csvTextCell(String(row.cylinder)),
    ...typed,
    row.computed === null ? "" : csvTextCell(row.computed),
    ...PRINTED_SYSTEMS.flatMap((system, place) => printed(place)),
    csvTextCell(row.verdictWord),
    csvTextCell(row.warning),
    row.status === null ? "" : String(row.status),
    csvTextCell(csvOneLine(row.message)),
    csvTextCell(row.pistonId || ""),
    csvTextCell(row.note || ""),
    ...READING_COLUMNS.flatMap(([key]) => csvReadingFields(row, key, readingMode, style)),
    csvTextCell(row.fitting || ""),
    ...FIGURES.flatMap(([name]) => csvFigureFields((row.geometry || {})[name], style)),
    csvTextCell(row.grades || ""),
    ...SIZES.flatMap(([name]) => {
      const printed = row.sizes ? row.sizes[name] : null;
      return printed ? printed.map((text) => csvNumberCell(text, style)) : PRINTED_SYSTEMS.map(() => "");
    }),
    csvTextCell(row.sizesCheck || ""),
  ];
}

// The whole sheet as one CSV text, or null for a style that is not known.
export function sheetCsv(sheet, style) {
  const chosen = csvStyleOf(style);
  if (chosen === null)
    return null;
  const { readingMode } = sheet.setup || EMPTY_SETUP;
  return BYTE_ORDER_MARK
    + csvHeaderLines(sheet, chosen)
    + csvLine(csvColumnTitles(readingMode).map(csvTextCell), chosen)
    + sheet.rows.map((row) => csvLine(csvRowFields(row, readingMode, chosen), chosen)).join("");
}

// --- The download's name. -------------------------------------------------------------

// The name of a sheet's download before its style's ending: "pistfit-", then
// the engine and the date made safe for a file name, or "sheet" when neither
// is given. The prefix also keeps every name clear of the names Windows
// reserves for devices (CON, NUL, COM1, ...).
const FILE_NAME_START = "pistfit";
const FILE_NAME_WITHOUT_HEADER = FILE_NAME_START + "-sheet";

// At most this many UTF-16 code units before the ending: NTFS counts names
// in those, and even then the name stays within the 255 bytes of UTF-8 that
// Linux file systems allow.
const FILE_NAME_LENGTH_MAX = 80;

// What a file name may hold on Windows, macOS and Linux alike: letters with
// their marks, digits, "-", "_" and "."; any run of other characters becomes
// one "-", taking in the dots and dashes beside it, and a part neither starts
// nor ends with "-" or ".", which Windows drops from the end of a name and
// Unix takes as the mark of a hidden file.
function fileNamePart(text) {
  return text.normalize("NFC")
    .replace(/[^\p{L}\p{M}\p{Nd}_.-]+/gu, "-")
    .replace(/[-.]*-[-.]*/g, "-")
    .replace(/^[-.]+|[-.]+$/g, "");
}

// The longest start of NAME within LENGTH code units that does not split a
// character, and again without "-" or "." at its end.
function fileNameCut(name, length) {
  let cut = "";
  for (const character of name) {
    if (cut.length + character.length > length)
      break;
    cut += character;
  }
  return cut.replace(/[-.]+$/, "");
}

// "pistfit-ENGINE-DATE" within the length, from parts already made safe.
// The date is kept whole where it fits; a long engine's name gives way to it.
function fileNameOf(engine, date) {
  const startRoom = FILE_NAME_LENGTH_MAX - FILE_NAME_START.length - 1;
  const dateKept = fileNameCut(date, startRoom);
  const engineRoom = startRoom - (dateKept === "" ? 0 : dateKept.length + 1);
  const parts = [FILE_NAME_START, fileNameCut(engine, engineRoom), dateKept];
  return parts.filter((part) => part !== "").join("-");
}

// The download's name for a sheet's header ({engine, date, ...}) in a style,
// or null for a style that is not known.
export function csvFileName(header, style) {
  const chosen = csvStyleOf(style);
  if (chosen === null)
    return null;
  const engine = fileNamePart(header.engine);
  const date = fileNamePart(header.date);
  const name = engine === "" && date === "" ? FILE_NAME_WITHOUT_HEADER : fileNameOf(engine, date);
  return name + chosen.fileNameEnd;
}
