// The page's facts: the three dimensions, the units it offers, what each
// exit status means, the verdicts and the sheet's limit. Everything else
// reads them from here; make_site.py builds the form's fields and the
// sheet's columns from the tables written as JSON below.
"use strict";

const DIMENSIONS = [
  {"name": "piston", "letter": "p", "title": "Piston"},
  {"name": "bore", "letter": "b", "title": "Bore"},
  {"name": "clearance", "letter": "c", "title": "Clearance",
   "hint": "The clearance is diametral: bore minus piston, not per side."}
];

// Each unit the page offers, the program's unit it is given in, and by how
// many places the decimal point moves from the page's unit to the program's.
const UNITS = {
  "in": {"label": "in", "program": "in", "shift": 0, "one": "inch", "many": "inches", "short": "in."},
  "thou": {"label": "thou", "program": "in", "shift": 3, "one": "thou", "many": "thou", "short": "thou"},
  "mm": {"label": "mm", "program": "mm", "shift": 0, "one": "millimetre", "many": "millimetres", "short": "mm"},
  "um": {"label": "µm", "program": "mm", "shift": 3, "one": "micrometre", "many": "micrometres", "short": "µm"}
};

const DEFAULT_UNIT = "in";

// The statuses the program ends with, and -1 for a run the page could not
// start.
const STATUS_NOT_RUN = -1;
const STATUSES = {
  "0": "the report was written",
  "1": "nothing was computed: the program's usage line or an input error",
  "129": "a floating-point fault: an infinity taken from an infinity",
  "132": "a floating-point fault: a result too large for the program's numbers",
  "-1": "the page could not run the program"
};

// A verdict's mark is a symbol and a word, so that it reads without colour.
const VERDICTS = {
  "within": {"symbol": "✓", "word": "Within the band"},
  "tight": {"symbol": "▼", "word": "Tight"},
  "loose": {"symbol": "▲", "word": "Loose"},
  "wont-fit": {"symbol": "✗", "word": "Won't go in"}
};

// The engine's header on the sheet: its name in the state, its address
// key and its field's id.
const HEADER_FIELDS = [
  {"name": "engine", "key": "engine", "id": "engine", "title": "Engine"},
  {"name": "date", "key": "date", "id": "engine-date", "title": "Date"},
  {"name": "measuredBy", "key": "measured-by", "id": "engine-measured-by", "title": "Measured by"},
  {"name": "note", "key": "note", "id": "engine-note", "title": "Note"}
];

const SHEET_ROWS_MAX = 16;

// The program's error line when not exactly two of the three are given.
const TWO_OF_THREE = "Error: Enter any 2 of the 3 dimensions!\n";

const hasOwn = (table, key) => typeof key === "string" && Object.prototype.hasOwnProperty.call(table, key);
const dimensionNamed = (name) => DIMENSIONS.find((d) => d.name === name);
const $ = (id) => document.getElementById(id);
