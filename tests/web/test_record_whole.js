// web/logic/record.js's record read from outside (storage, the undo, a
// duplicate, a link): every text back whole however long, each thing a
// link holds that the record does not take named in the link's problems,
// and a line break reaching a field of one line turned into a space.
import test from "node:test";
import assert from "node:assert/strict";
import { DIMENSIONS, HEADER_FIELDS, READING_KEYS, SETTINGS, settingDefault } from "../../web/logic/facts.js";
import {
  emptyState, emptyRow, loadRecord, typedRecord, linkQuery, recordOfLink, linkHoldsRecord, settingOf,
} from "../../web/logic/record.js";

const unitWords = (unit) => "unknown unit " + unit;

// Every typed text of a record with one row, by its path, with its key in
// a link (null for the form's, which a link holds as the program's vector).
const TEXT_PLACES = [
  ...DIMENSIONS.map(({ name }) => ({ path: ["form", name, "text"], key: null })),
  { path: ["band", "min"], key: "band-min" },
  { path: ["band", "max"], key: "band-max" },
  ...HEADER_FIELDS.map(({ name, key }) => ({ path: ["sheet", "header", name], key })),
  { path: ["sheet", "rows", 0, "cylinder"], key: "cylinder" },
  ...DIMENSIONS.map(({ name }) => ({ path: ["sheet", "rows", 0, name], key: name })),
  { path: ["sheet", "rows", 0, "pistonId"], key: "piston-id" },
  { path: ["sheet", "rows", 0, "note"], key: "row-note" },
  ...READING_KEYS.map((reading) => ({ path: ["sheet", "rows", 0, "readings", reading],
    key: "r1-" + reading.replace(/^(\d)-(.).*$/, "$1$2") })),
  ...SETTINGS.filter(({ kind }) => kind === "text").map(({ part, name, key }) =>
    ({ path: part === "sheet" ? ["sheet", name] : ["sheet", part, name], key })),
  { path: ["match", "bores"], key: "match-bores" },
  { path: ["match", "pistons"], key: "match-pistons" },
];
// The texts typed in a box of many lines; every other is one line.
const MANY_LINES = ["sheet.header.note", "sheet.rows.0.note", "sheet.grades.text", "match.bores", "match.pistons"];
const keepsLines = ({ path }) => MANY_LINES.includes(path.join("."));

const at = (record, path) => path.reduce((part, step) => part[step], record);
function put(record, path, value) {
  at(record, path.slice(0, -1))[path[path.length - 1]] = value;
}
// A record of one empty row, every text empty.
function oneRowRecord() {
  const state = emptyState();
  state.sheet.rows = [emptyRow("1")];
  return typedRecord(state);
}
const loaded = (record) => {
  const state = emptyState();
  loadRecord(state, record);
  return state;
};
// The record a state's link gives back, with the form's texts from the
// state (a link holds them as the vector), and the link's problems.
function throughLink(state) {
  const link = recordOfLink(linkQuery(state), emptyState(), unitWords);
  const kept = typedRecord(state);
  return { record: typedRecord(loaded({ form: kept.form, ...link.record })), problems: link.problems };
}

// 100,000 characters, none of them a line break, with a note of many lines.
const LONG = "Bore 101.600 mm ± 0.005, honed; ünd ø 4 ".repeat(2500);
const LONG_LINES = ("line " + "x".repeat(95) + "\n").repeat(1000);

test("every text comes back whole, however long: through the state, storage's JSON and a link", () => {
  assert.equal(LONG.length, 100000, "the fixture's length");
  const record = oneRowRecord();
  for (const place of TEXT_PLACES)
    put(record, place.path, keepsLines(place) ? LONG_LINES : LONG);
  const state = loaded(record);
  const kept = typedRecord(state);
  for (const place of TEXT_PLACES)
    assert.equal(at(kept, place.path), at(record, place.path), `${place.path.join(".")} through loadRecord and typedRecord`);
  assert.deepEqual(typedRecord(loaded(JSON.parse(JSON.stringify(kept)))), kept, "through storage's JSON");
  const link = throughLink(state);
  assert.deepEqual(link.problems, [], "the page's own link of long texts");
  assert.deepEqual(link.record, kept, "through a link");
});

test("a text that is no string is empty, and a non-record is an empty engine", () => {
  for (const value of [5, null, true, {}, ["a"], undefined]) {
    const record = oneRowRecord();
    for (const place of TEXT_PLACES)
      put(record, place.path, value);
    const kept = typedRecord(loaded(record));
    for (const place of TEXT_PLACES)
      assert.equal(at(kept, place.path), place.path.at(-1) === "cylinder" ? "1" : "",
        `${place.path.join(".")} given ${JSON.stringify(value)}`);
  }
});

test("a line break in a field of one line becomes a space when loaded; a box of many lines keeps it", () => {
  const breaks = [["CR LF", "\r\n"], ["LF", "\n"], ["CR", "\r"], ["a line separator", "\u2028"],
    ["a paragraph separator", "\u2029"]];
  for (const [what, mark] of breaks)
    for (const place of TEXT_PLACES) {
      const name = `${place.path.join(".")} with ${what}`;
      const typed = "A" + mark + "B" + mark + mark + "C";
      const wanted = keepsLines(place) ? typed : "A B  C";
      const record = oneRowRecord();
      put(record, place.path, typed);
      const state = loaded(record);
      assert.equal(at(typedRecord(state), place.path), wanted, `${name}, from storage`);
      if (place.key === null)
        continue;
      // The state as the link was made from: the text as it came.
      put(state, place.path[0] === "form" ? ["form", "fields", place.path[1], "text"] : place.path, typed);
      const link = throughLink(state);
      assert.equal(at(link.record, place.path), wanted, `${name}, from a link`);
      assert.deepEqual(link.problems, keepsLines(place) ? [] : ["The link's “" + place.key + "” held line breaks, " +
        "which a field of one line cannot show; each break is a space now."], `${name}: the link's problems`);
    }
});

// Links that hold what the record does not take, each problem as the page
// says it, and what the record then holds.
const unknownKeys = Array.from({ length: 12 }, (_, i) => "k" + (i + 1));
const LINK_FAULTS = [
  { link: "cylinder=1&piston=3&engine=V8&engine=V6", holds: [["sheet.header.engine", "V8"]],
    problems: ["The link gives “engine” more than once; the first value is used, the others were left out."] },
  { link: "cylinder=1&r1-1t=3.001&r1-1t=3.002&grades=A&grades=B&band-unit=mm&band-unit=um&band-min=1",
    holds: [["sheet.rows.0.readings.1-thrust", "3.001"], ["sheet.grades.text", "A"], ["band.unit", "mm"]],
    problems: ["The link gives “r1-1t”, “grades” and “band-unit” more than once; the first value of each is used, " +
      "the others were left out."] },
  { link: "cylinder=1&piston=3&cylinder=2&piston=3.1&arg=-p&arg=3", holds: [["sheet.rows.1.piston", "3.1"]],
    problems: [] },
  { link: "cylinder=1&piston=3&r1-2p=3.003&r2-1t=3.001&r9-3p=3.002&r2-2t=3",
    holds: [["sheet.rows.0.readings.2-pin", "3.003"], ["sheet.rows.length", 1]],
    problems: ["The link gives readings for cylinders 2 and 9 but holds 1 cylinder; those readings were left out."] },
  { link: "r1-1t=3.001&engine=V8", holds: [["sheet.rows.0.readings.1-thrust", ""]],
    problems: ["The link gives readings for cylinder 1 but holds no cylinders; those readings were left out."] },
  // Readings of cylinders past the sheet's limit go with their cylinders.
  { link: Array.from({ length: 17 }, (_, i) => "cylinder=" + (i + 1)).join("&") + "&r17-1t=3&r18-1t=3",
    holds: [["sheet.rows.length", 16]],
    problems: ["The link holds 17 cylinders; a sheet takes 16, so cylinders 17 to 17 were left out.",
      "The link gives readings for cylinder 18 but holds 17 cylinders; those readings were left out."] },
  { link: "band-min=0.5&sheet-band-max=1.5", holds: [["band.min", "0.5"], ["band.max", "1.5"]],
    problems: ["The link gives the band partly in the keys of older links (“sheet-band-max”) and partly in today's; " +
      "they are read together, as one band."] },
  { link: "band-unit=um&sheet-band-min=10&sheet-band-max=20", holds: [["band.min", "10"], ["band.max", "20"], ["band.unit", "um"]],
    problems: ["The link gives the band partly in the keys of older links (“sheet-band-min” and “sheet-band-max”) and " +
      "partly in today's; they are read together, as one band."] },
  { link: "sheet-band-min=10&sheet-band-max=20&sheet-band-unit=um",
    holds: [["band.min", "10"], ["band.max", "20"], ["band.unit", "um"]], problems: [] },
  { link: "band-min=1&band-max=2&band-unit=thou&sheet-band-min=1&sheet-band-max=3&sheet-band-unit=thou",
    holds: [["band.min", "1"], ["band.max", "2"]],
    problems: ["The link gives the band twice, in today's keys and again in those of older links; today's are used, " +
      "so “sheet-band-max” was left out."] },
  { link: "cylinder=1&piston=3&utm_source=mail&r0-1t=3&r1-4t=3&r01-1t=3&Piston=3",
    holds: [["sheet.rows.0.piston", "3"]],
    problems: ["The link's “utm_source”, “r0-1t”, “r1-4t”, “r01-1t” and “Piston” are no keys of the page's; " +
      "they were left out."] },
  { link: "engine=V8&fbclid=1", holds: [["sheet.header.engine", "V8"]],
    problems: ["The link's “fbclid” is no key of the page's; it was left out."] },
  { link: "engine=V8&" + unknownKeys.slice(0, 10).map((key) => key + "=1").join("&"), holds: [],
    problems: ["The link's “k1”, “k2”, “k3”, “k4”, “k5”, “k6”, “k7”, “k8”, “k9” and “k10” are no keys of the page's; " +
      "they were left out."] },
  { link: "engine=V8&" + unknownKeys.map((key) => key + "=1").join("&"), holds: [],
    problems: ["The link's “k1”, “k2”, “k3”, “k4”, “k5”, “k6”, “k7”, “k8”, “k9” and 3 more are no keys of the page's; " +
      "they were left out."] },
];

test("each thing a link holds that the record does not take is named among its problems", () => {
  for (const { link, holds, problems } of LINK_FAULTS) {
    const read = recordOfLink("?" + link, emptyState(), unitWords);
    assert.deepEqual(read.problems, problems, `the problems of ?${link}`);
    const record = typedRecord(loaded(read.record));
    for (const [path, value] of holds)
      assert.equal(at(record, path.split(".")), value, `?${link}: ${path}`);
  }
});

// The record a link gives is checked already, before any state loads it.
test("a link's choice that is none of the page's is read as the choice's default", () => {
  for (const setting of SETTINGS.filter(({ kind }) => kind === "choice")) {
    const link = "?engine=V8&" + setting.key + "=none-such";
    assert.equal(settingOf(recordOfLink(link, emptyState(), unitWords).record.sheet, setting), settingDefault(setting),
      `the ${setting.name} of ${link}`);
  }
});

test("a link of none of the page's keys holds no record, and opens as a plain visit does", () => {
  const links = [["", false], ["?", false], ["?utm_source=mail", false], ["?utm_source=mail&fbclid=2", false],
    ["?r0-1t=3", false], ["?sheet-band=1", false], ["?engine=", true], ["?utm_source=mail&piston=3", true],
    ["?r16-3p=3", true], ["?sheet-band-min=1", true], ["?arg=-p", true], ["?match-unit=mm", true]];
  for (const [link, holds] of links)
    assert.equal(linkHoldsRecord(link), holds, `linkHoldsRecord(${JSON.stringify(link)})`);
});
