// The sheet as CSV (RFC 4180, CR LF line ends) in two styles: "point", comma
// separated with decimal points, and "comma", semicolon separated with
// decimal commas, as spreadsheets in decimal-comma locales expect. Only the
// values the program printed, the cylinder number and the status are
// written as numbers; every other cell is text, and a typed value is written
// with its unit ("76,2 mm") so that no spreadsheet takes it for a number and
// drops what the user wrote, trailing zeros included.
import { parseDecimal } from "./decimal.js";
import { DIMENSIONS, HEADER_FIELDS } from "./facts.js";

function csvStyleOf(style) {
  switch (style) {
    case "point": return { separator: ",", decimalMark: "." };
    case "comma": return { separator: ";", decimalMark: "," };
    default: return null;
  }
}

// A number cell: a plain decimal text with the style's decimal mark. A
// printed text that is not plain (an infinity) is written as text.
function csvNumberCell(text, style) {
  if (parseDecimal(text) === null)
    return csvTextCell(text);
  return text.replace(".", style.decimalMark);
}

// A text cell. A text a spreadsheet would run as a formula gets a leading
// apostrophe, the usual guard, unless it is a plain number, which no
// spreadsheet runs.
function csvTextCell(text) {
  if (/^[=+\-@\t\r]/.test(text) && parseDecimal(text) === null)
    return "'" + text;
  return text;
}

// RFC 4180 quoting: a field holding the separator, a quote or a line break
// is put in quotes, with its quotes doubled.
function csvQuoted(field, style) {
  const needsQuotes = field.includes(style.separator) || /["\r\n]/.test(field);
  return needsQuotes ? '"' + field.replace(/"/g, '""') + '"' : field;
}

function csvLine(fields, style) {
  return fields.map((field) => csvQuoted(field, style)).join(style.separator) + "\r\n";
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

function csvHeaderLines(sheet, style) {
  const band = sheet.band;
  const pairs = [
    ...HEADER_FIELDS.map(({ name, title }) => [title, sheet.header[name]]),
    ["Band minimum", band === null ? "" : csvWithUnit(band.min, band.unit)],
    ["Band maximum", band === null ? "" : csvWithUnit(band.max, band.unit)],
  ];
  return pairs.map(([label, value]) => csvLine([label, csvTextCell(value)], style)).join("");
}

// The program's unit systems in the order of its report's lines.
const PRINTED_SYSTEMS = ["in", "mm"];

function csvColumnTitles() {
  const titles = (suffix) => DIMENSIONS.map(({ title }) => title + suffix);
  return [
    "Cylinder",
    ...titles(" as typed"),
    "Computed",
    ...PRINTED_SYSTEMS.flatMap((system) => titles(" (" + system + ")")),
    "Verdict", "Warning", "Status", "Message",
  ];
}

function csvRowFields(row, style) {
  const typed = DIMENSIONS.map(({ name }) =>
    csvTextCell(csvWithUnit(row.typed[name].text, row.typed[name].unit)));
  const printed = (system) => DIMENSIONS.map(({ name }) =>
    row.values === null ? "" : csvNumberCell(row.values[name][system], style));
  return [
    String(row.cylinder),
    ...typed,
    row.computed === null ? "" : row.computed,
    ...PRINTED_SYSTEMS.flatMap((system, i) => printed(i)),
    csvTextCell(row.verdictWord),
    csvTextCell(row.warning),
    row.status === null ? "" : String(row.status),
    csvTextCell(csvOneLine(row.message)),
  ];
}

// The whole sheet as one CSV text, or null for a style that is not known.
export function sheetCsv(sheet, style) {
  const chosen = csvStyleOf(style);
  if (chosen === null)
    return null;
  return csvHeaderLines(sheet, chosen)
    + csvLine(csvColumnTitles(), chosen)
    + sheet.rows.map((row) => csvLine(csvRowFields(row, chosen), chosen)).join("");
}
