"use strict";

// The sheet as CSV (RFC 4180, CR LF line ends) in two styles: "point", comma
// separated with decimal points, and "comma", semicolon separated with
// decimal commas, as spreadsheets in decimal-comma locales expect. Only the
// values the program printed, the cylinder number and the status are
// written as numbers; every other cell is text, and a typed value is written
// with its unit ("76,2 mm") so that no spreadsheet takes it for a number and
// drops what the user wrote, trailing zeros included.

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

const CSV_DIMENSIONS = ["piston", "bore", "clearance"];

function csvHeaderLines(sheet, style) {
  const header = sheet.header;
  const band = sheet.band;
  const pairs = [
    ["Engine", header.engine],
    ["Date", header.date],
    ["Measured by", header.measuredBy],
    ["Note", header.note],
    ["Band minimum", band === null ? "" : csvWithUnit(band.min, band.unit)],
    ["Band maximum", band === null ? "" : csvWithUnit(band.max, band.unit)],
  ];
  return pairs.map(([label, value]) => csvLine([label, csvTextCell(value)], style)).join("");
}

function csvColumnTitles() {
  return [
    "Cylinder",
    "Piston as typed", "Bore as typed", "Clearance as typed",
    "Computed",
    "Piston (in)", "Bore (in)", "Clearance (in)",
    "Piston (mm)", "Bore (mm)", "Clearance (mm)",
    "Verdict", "Warning", "Status", "Message",
  ];
}

function csvRowFields(row, style) {
  const typed = CSV_DIMENSIONS.map((name) =>
    csvTextCell(csvWithUnit(row.typed[name].text, row.typed[name].unit)));
  const printed = (system) => CSV_DIMENSIONS.map((name) =>
    row.values === null ? "" : csvNumberCell(row.values[name][system], style));
  return [
    String(row.cylinder),
    ...typed,
    row.computed === null ? "" : row.computed,
    ...printed(0),
    ...printed(1),
    csvTextCell(row.verdictWords),
    csvTextCell(row.warning),
    row.status === null ? "" : String(row.status),
    csvTextCell(csvOneLine(row.message)),
  ];
}

// The whole sheet as one CSV text, or null for a style that is not known.
function sheetCsv(sheet, style) {
  const chosen = csvStyleOf(style);
  if (chosen === null)
    return null;
  return csvHeaderLines(sheet, chosen)
    + csvLine(csvColumnTitles(), chosen)
    + sheet.rows.map((row) => csvLine(csvRowFields(row, chosen), chosen)).join("");
}
