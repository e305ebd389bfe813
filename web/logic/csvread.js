// The sheet's CSV read back (csv.js writes it): the header, the band, the
// set-up, and each row's label, typed values, readings, piston ID and note,
// as a record (record.js) for an engine of its own. The computed columns
// are not read: the rows run again. A file the page did not write, or one
// damaged, is refused in words that name its line.
import { parseDecimal } from "./decimal.js";
import { DIMENSIONS, HEADER_FIELDS, SHEET_ROWS_MAX, UNITS, hasOwn } from "./facts.js";
import { emptyState, emptyRow, typedRecord } from "./record.js";
import {
  CSV_STYLES, BYTE_ORDER_MARK, SETUP_LINES, BAND_LINES, UNITS_LINE, READING_MODE_LINE, MASTER_LINE, TEMPERATURE_LINE,
  CHOICE_TITLES, READING_COLUMNS, csvColumnTitles, csvNeedsGuard,
} from "./csv.js";

// A refusal: thrown while reading, caught once at the top.
class Refusal extends Error {
  constructor(line, words) {
    super("Line " + line + " " + words);
  }
}

const quotedWords = (text) => "\u201c" + (text.length > 40 ? text.slice(0, 40) + "\u2026" : text) + "\u201d";

// The file's records (RFC 4180) with the separator given: each a list of
// cells {text, quoted} and the line of the file it starts on. Every record
// ends with CR LF, the last one too, as the page writes them; a record
// ends with LF alone as well, as some tools rewrite line ends.
function records(text, separator) {
  const found = [];
  let at = 0;
  let line = 1;
  while (at < text.length) {
    const start = line;
    const cells = [];
    for (;;) {
      let cell = "";
      let quoted = false;
      if (text[at] === '"') {
        quoted = true;
        at++;
        for (;;) {
          if (at >= text.length)
            throw new Refusal(start, "opens a quote that the file never closes: the file is cut short or damaged.");
          if (text[at] === '"') {
            if (text[at + 1] !== '"')
              break;
            cell += '"';
            at += 2;
            continue;
          }
          if (text[at] === "\n")
            line++;
          cell += text[at++];
        }
        at++;
      } else {
        while (at < text.length && text[at] !== separator && text[at] !== "\r" && text[at] !== "\n") {
          if (text[at] === '"')
            throw new Refusal(line, "holds a quote inside a cell that is not in quotes: the line is damaged.");
          cell += text[at++];
        }
      }
      cells.push({ text: cell, quoted });
      if (text[at] === separator) {
        at++;
        continue;
      }
      if (text.startsWith("\r\n", at) || text[at] === "\n") {
        at += text[at] === "\r" ? 2 : 1;
        line++;
        break;
      }
      if (at >= text.length)
        throw new Refusal(start, "does not end with a line end, as every line of the page's CSV does: the file is cut short.");
      throw new Refusal(line, text[at] === "\r" ? "holds a carriage return without a line feed: the line is damaged." :
        "has more after a closing quote than a separator: the line is damaged.");
    }
    found.push({ cells, line: start });
  }
  return found;
}

// The text of a text cell, the guard apostrophe taken away where the
// writer put one.
const unguarded = (text) => text.startsWith("'") && csvNeedsGuard(text.slice(1)) ? text.slice(1) : text;

// A bound's text: a number in the style's decimal mark, bare, or a text in quotes.
function boundText(cell, style, line) {
  if (cell.quoted || cell.text === "")
    return unguarded(cell.text);
  const other = style.decimalMark === "." ? "," : ".";
  const text = cell.text.replace(style.decimalMark, ".");
  if (cell.text.includes(other) || parseDecimal(text) === null)
    throw new Refusal(line, "holds " + quotedWords(cell.text) + " where a number or a text in quotes belongs.");
  return text;
}

function unitNamed(text, line) {
  if (!hasOwn(UNITS, text))
    throw new Refusal(line, "names the unit " + quotedWords(text) + ", which is not one of the page's.");
  return text;
}

// A reader of the file's records in order, each checked for its title and
// its count of cells.
function lineReader(found) {
  let next = 0;
  const lastLine = found.length === 0 ? 1 : found[found.length - 1].line + 1;
  return {
    take(title, count) {
      if (next >= found.length)
        throw new Refusal(lastLine, "is missing: the file ends before the line " + quotedWords(title) + ".");
      const { cells, line } = found[next++];
      if (cells[0].text !== title)
        throw new Refusal(line, "should start with " + quotedWords(title) + " but starts with " +
          quotedWords(cells[0].text) + ".");
      if (cells.length !== count)
        throw new Refusal(line, "has " + cells.length + " cells where the page writes " + count + ".");
      return { cells, line };
    },
    rest: () => found.slice(next),
    nextTitle: () => next < found.length ? found[next].cells[0].text : null,
  };
}

// A value with its unit beside it; the unit must be the one the part has
// when the part names one already.
function valueWithUnit({ cells, line }, kind, style, unitOf) {
  const value = kind === "bound" ? boundText(cells[1], style, line) : unguarded(cells[1].text);
  if (value === "" && cells[2].text === "")
    return "";
  unitOf(unitNamed(unguarded(cells[2].text), line), line);
  return value;
}

// A part's one unit, the same wherever the file writes it.
function oneUnit(what) {
  let unit = null;
  return {
    set(given, line) {
      if (unit !== null && given !== unit)
        throw new Refusal(line, "gives " + what + " in " + given + " where the file gave it in " + unit + " before.");
      unit = given;
    },
    get: (fallback) => unit === null ? fallback : unit,
  };
}

// A typed value as its "as typed" cell holds it: the text, a blank and
// the column's unit; an empty cell for nothing typed.
function typedOf(cell, unit, line, title) {
  const text = unguarded(cell.text);
  if (text === "")
    return "";
  const end = " " + unit;
  if (!text.endsWith(end) || text.length === end.length)
    throw new Refusal(line, "holds " + quotedWords(text) + " under " + quotedWords(title) +
      ", which should end with its unit, " + unit + ".");
  return text.slice(0, -end.length);
}

function readSheet(text) {
  const body = text.startsWith(BYTE_ORDER_MARK) ? text.slice(BYTE_ORDER_MARK.length) : text;
  const first = HEADER_FIELDS[0].title;
  const style = Object.values(CSV_STYLES).find(({ separator }) => body.startsWith('"' + first + '"' + separator));
  if (style === undefined)
    throw new Refusal(1, "should start with " + quotedWords('"' + first + '"') +
      " and a comma or a semicolon, as the page's CSV does: this is not a sheet the page wrote.");
  const reader = lineReader(records(body, style.separator));
  const state = emptyState();
  const { sheet, band } = state;
  for (const { name, title } of HEADER_FIELDS)
    sheet.header[name] = unguarded(reader.take(title, 2).cells[1].text);
  const bandUnit = oneUnit("the band");
  for (const [title, name] of BAND_LINES)
    band[name] = valueWithUnit(reader.take(title, 3), "bound", style, bandUnit.set);
  const units = {};
  for (const [title, kind, part, name] of SETUP_LINES) {
    if (kind === "choice") {
      const { cells, line } = reader.take(title, 2);
      const choice = Object.keys(CHOICE_TITLES[part]).find((key) => CHOICE_TITLES[part][key] === unguarded(cells[1].text));
      if (choice === undefined)
        throw new Refusal(line, "gives " + quotedWords(cells[1].text) + ", which is not a choice of the page's.");
      sheet[part] = choice;
      continue;
    }
    // The band's unit is the target's and the allowance's too.
    units[part] = part === "boreTo" ? bandUnit : units[part] || oneUnit(title.toLowerCase());
    sheet[part][name] = valueWithUnit(reader.take(title, 3), kind, style, units[part].set);
  }
  band.unit = bandUnit.get(band.unit);
  for (const part of ["limits", "grades"])
    sheet[part].unit = units[part].get(sheet[part].unit);
  const { cells: unitCells, line: unitsLine } = reader.take(UNITS_LINE, 1 + DIMENSIONS.length);
  DIMENSIONS.forEach(({ name }, i) => {
    sheet.units[name] = unitNamed(unguarded(unitCells[i + 1].text), unitsLine);
  });
  // A sheet of deviations says so after the units, with its master in the
  // bore column's unit.
  if (reader.nextTitle() === READING_MODE_LINE) {
    const { cells, line } = reader.take(READING_MODE_LINE, 2);
    const mode = Object.keys(CHOICE_TITLES.readingMode).find((key) =>
      CHOICE_TITLES.readingMode[key] === unguarded(cells[1].text));
    if (mode === undefined)
      throw new Refusal(line, "gives " + quotedWords(cells[1].text) + ", which is not a choice of the page's.");
    sheet.readingMode = mode;
    sheet.master = valueWithUnit(reader.take(MASTER_LINE, 3), "bound", style, (unit, masterLine) => {
      if (unit !== sheet.units.bore)
        throw new Refusal(masterLine, "gives the master in " + unit + " where the bore column is in " +
          sheet.units.bore + ".");
    });
  }
  reader.take(TEMPERATURE_LINE, 2);
  const titles = csvColumnTitles(sheet.readingMode);
  const { cells: titleCells, line: titlesLine } = reader.take(titles[0], titles.length);
  titles.forEach((title, i) => {
    if (titleCells[i].text !== title)
      throw new Refusal(titlesLine, "has " + quotedWords(titleCells[i].text) + " in column " + (i + 1) +
        " where the page writes " + quotedWords(title) + ".");
  });
  const column = (title) => titles.indexOf(title);
  const rows = reader.rest();
  if (rows.length > SHEET_ROWS_MAX)
    throw new Refusal(rows[SHEET_ROWS_MAX].line, "is cylinder " + (SHEET_ROWS_MAX + 1) + "; a sheet takes " +
      SHEET_ROWS_MAX + ".");
  sheet.rows = rows.map(({ cells, line }) => {
    if (cells.length !== titles.length)
      throw new Refusal(line, "has " + cells.length + " cells where the page writes " + titles.length + ".");
    const text = (title) => unguarded(cells[column(title)].text);
    const row = emptyRow(text("Cylinder"));
    for (const { name, title } of DIMENSIONS)
      row[name] = typedOf(cells[column(title + " as typed")], sheet.units[name], line, title + " as typed");
    for (const [key, title] of READING_COLUMNS)
      row.readings[key] = typedOf(cells[column(title + " as typed")], sheet.units.bore, line, title + " as typed");
    row.pistonId = text("Piston ID");
    row.note = text("Note");
    return row;
  });
  return typedRecord(state);
}

// The record a CSV of the page's holds, {record}, or {refused: words}
// naming the line that is not the page's.
export function readSheetCsv(text) {
  try {
    return { record: readSheet(text) };
  } catch (e) {
    if (e instanceof Refusal)
      return { refused: "The file cannot be opened as a sheet: " + e.message.charAt(0).toLowerCase() + e.message.slice(1) };
    throw e;
  }
}
