// web/logic/backup.js: a backup file of the engines kept, its bytes from
// the engines and the time alone, read back whole or refused in words
// (cut short, not JSON, of another format, of a newer version, damaged);
// its name after the local date; when a backup is due; Safari by its
// user agent.
//   node tests/web/test_backup.js
import test from "node:test";
import assert from "node:assert/strict";
import {
  BACKUP_FORMAT, BACKUP_VERSION, backupText, backupFileName, readBackup, recordKey, backupReminder, isSafariAgent,
} from "../../web/logic/backup.js";
import { readable } from "../../web/storage/engines.js";

const WRITTEN = "2027-01-02T20:15:00.000Z";

const record = (engine, piston) => ({
  form: { piston: { text: "", unit: "in" } },
  band: { min: "2.5", max: "3.5", unit: "thou" },
  sheet: {
    units: { piston: "in", bore: "in", clearance: "in" },
    header: { engine, date: "2026-12-25", measuredBy: "", note: "" },
    rows: [{ cylinder: "1", piston, bore: "", clearance: "0.003", readings: { "1-thrust": "4.0012" }, pistonId: "", note: "" }],
  },
  match: { bores: "", pistons: "", unit: "in" },
});
// Saved in another order than their ids', two at one time; names with
// brackets, quotes and backslashes, which a file cut short must not
// count as its own.
const ENTRIES = [
  { id: "b", savedAt: "2027-01-02T10:00:00.000Z", record: record("V8 350 ]}", "3.997") },
  { id: "c", savedAt: "2027-01-01T09:00:00.000Z", record: record("Twin", "76,2") },
  { id: "a", savedAt: "2027-01-02T10:00:00.000Z", record: record("“Quoted” \\\"] name", "−3") },
];
const GOOD = backupText(ENTRIES, WRITTEN);

// The same entry with the keys of every object in the reverse order.
function reversedKeys(value) {
  if (Array.isArray(value))
    return value.map(reversedKeys);
  if (value === null || typeof value !== "object")
    return value;
  return Object.fromEntries(Object.keys(value).reverse().map((key) => [key, reversedKeys(value[key])]));
}

test("a backup's bytes depend on the engines and the time alone", () => {
  const cases = [
    ["the entries in another order", [ENTRIES[2], ENTRIES[0], ENTRIES[1]]],
    ["their keys in another order", ENTRIES.map(reversedKeys)],
  ];
  for (const [what, entries] of cases)
    assert.equal(backupText(entries, WRITTEN), GOOD, what);
  const lines = GOOD.split("\n");
  assert.equal(lines[0], '{"format":"pistfit-backup","version":1,"written":"' + WRITTEN + '","engines":[', "its head");
  assert.deepEqual(lines.slice(1, 4).map((line) => JSON.parse(line.replace(/,$/, "")).id), ["c", "a", "b"],
    "one engine to a line, the earliest saved first, then by id");
  assert.deepEqual(lines.slice(4), ["]}", ""], "its end");
  assert.equal(backupText([], WRITTEN), '{"format":"pistfit-backup","version":1,"written":"' + WRITTEN + '","engines":[]}\n',
    "a backup of no engines");
});

test("a backup read back holds each engine's entry as stored, every text as typed", () => {
  const read = readBackup(GOOD, readable);
  assert.equal(read.problem, null, read.words);
  const byId = (entries) => [...entries].sort((x, y) => (x.id > y.id) - (x.id < y.id));
  assert.deepEqual(byId(read.engines), byId(ENTRIES));
  assert.equal(readBackup("\uFEFF" + GOOD, readable).problem, null, "behind a byte-order mark");
  assert.equal(readBackup(JSON.stringify(JSON.parse(GOOD), null, 2), readable).problem, null, "written out again by an editor");
});

const file = (fields) => JSON.stringify({ format: BACKUP_FORMAT, version: BACKUP_VERSION, written: WRITTEN, engines: [], ...fields });

// [what, file's text, problem, words the refusal must hold]
const REFUSED = [
  ["empty", "", "empty", "empty"],
  ["blanks", " \n", "empty", "empty"],
  ["cut in its last engine", GOOD.slice(0, GOOD.length - 40), "truncated", "cut short (truncated)"],
  ["cut in the middle of a text", GOOD.slice(0, GOOD.indexOf("V8 3")), "truncated", "cut short (truncated)"],
  ["cut after brackets in a text", GOOD.slice(0, GOOD.indexOf("V8 350 ]}") + 9), "truncated", "cut short (truncated)"],
  ["cut after an escaped quote in a text", GOOD.slice(0, GOOD.indexOf('\\"] name') + 8), "truncated", "cut short (truncated)"],
  ["its end lost", GOOD.slice(0, -3), "truncated", "cut short (truncated)"],
  ["cut in its head", GOOD.slice(0, 12), "truncated", "cut short (truncated)"],
  ["cut, written out by an editor", JSON.stringify(JSON.parse(GOOD), null, 2).slice(0, 300), "truncated", "cut short"],
  ["a CSV", "Cylinder,Piston\n1,3.997\n", "notJson", "not JSON"],
  ["a brace, then no JSON", "{not json", "notJson", "not JSON"],
  ["a backup with a stray bracket", GOOD.replace('"engines":[', '"engines":]['), "notJson", "not JSON"],
  ["the browser's own store", JSON.stringify({ engines: ENTRIES }), "foreign", "names no format"],
  ["another format", file({ format: "other-backup" }), "foreign", "its format is “other-backup”"],
  ["a list", JSON.stringify(ENTRIES), "foreign", "another kind"],
  ["a number", "1", "foreign", "another kind"],
  ["a newer version", file({ version: 2 }), "newer", "backup version 2; this page reads version 1"],
  ["no version", file({ version: undefined }), "damaged", "its version"],
  ["a version as text", file({ version: "1" }), "damaged", "its version"],
  ["an older version than there is", file({ version: 0 }), "damaged", "its version"],
  ["no list of engines", file({ engines: undefined }), "damaged", "list of engines"],
  ["an engine without a sheet", file({ engines: [ENTRIES[0], { ...ENTRIES[1], record: { form: {} } }] }), "damaged", "engine 2"],
  ["a sheet that is a number", file({ engines: [{ ...ENTRIES[1], record: { sheet: 5 } }] }), "damaged", "engine 1"],
  ["a header that is null", file({ engines: [{ ...ENTRIES[1], record: { sheet: { header: null } } }] }), "damaged", "engine 1"],
  ["a name that is a number", file({ engines: [{ ...ENTRIES[1], record: { sheet: { header: { engine: 5 } } } }] }), "damaged", "engine 1"],
  ["an engine without its time", file({ engines: [{ id: "a", record: ENTRIES[0].record }] }), "damaged", "engine 1"],
];

test("a file not taken whole is refused, and says why", () => {
  for (const [what, text, problem, words] of REFUSED) {
    const read = readBackup(text, readable);
    assert.deepEqual([read.engines, read.problem], [null, problem], what + ": " + JSON.stringify(text.slice(0, 80)));
    assert.ok(read.words.includes(words), what + ": " + read.words);
    assert.ok(read.words.includes("the engines kept here are as they were"), what + ": " + read.words);
  }
});

test("two records are the same engine whatever the order of their keys", () => {
  const cases = [
    [ENTRIES[0].record, reversedKeys(ENTRIES[0].record), true],
    [ENTRIES[0].record, ENTRIES[1].record, false],
    [ENTRIES[0].record, { ...ENTRIES[0].record, band: { ...ENTRIES[0].record.band, min: "2.50" } }, false],
  ];
  for (const [a, b, same] of cases)
    assert.equal(recordKey(a) === recordKey(b), same, JSON.stringify([a, b]));
});

test("a backup's name is after the local date", () => {
  // Months and days of one digit, and the hours near midnight in which
  // the local date is another day than the UTC one.
  const cases = [
    [new Date(2027, 0, 2, 23, 59), "pistfit-backup-2027-01-02.json"],
    [new Date(2026, 11, 31, 0, 1), "pistfit-backup-2026-12-31.json"],
    [new Date(999, 8, 9, 12), "pistfit-backup-999-09-09.json"],
  ];
  for (const [date, name] of cases)
    assert.equal(backupFileName(date), name, date.toString());
});

test("a backup is due after seven days or thirty saves", () => {
  const now = new Date("2027-01-10T12:00:00.000Z");
  const LAST = "2027-01-03T12:00:00.000Z";
  // [count, last backup, words or "" when none is due]
  const cases = [
    [{ since: "2027-01-03T12:00:01.000Z", saves: 29 }, LAST, ""],
    [{ since: LAST, saves: 0 }, LAST, "A backup is due: the last was written 7 days ago."],
    [{ since: "2027-01-03T12:00:01.000Z", saves: 30 }, LAST, "A backup is due: 30 changes were saved since the last."],
    [{ since: LAST, saves: 31 }, null, "A backup is due: none has been written yet, and the first engine was saved 7 days ago."],
    [{ since: "2027-01-09T00:00:00.000Z", saves: 30 }, null, "A backup is due: none has been written yet, and 30 changes have been saved."],
    [{ since: "not a time", saves: 3 }, null, ""],
  ];
  for (const [count, last, words] of cases) {
    const reminder = backupReminder(count, last, now);
    assert.equal(reminder.split(". Save")[0] + (reminder ? "." : ""), words, JSON.stringify([count, last]));
  }
});

test("Safari by its user agent, and none of the browsers beside it", () => {
  const cases = [
    ["Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.2 Safari/605.1.15", true],
    ["Mozilla/5.0 (iPhone; CPU iPhone OS 17_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.2 Mobile/15E148 Safari/604.1", true],
    ["Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36", false],
    ["Mozilla/5.0 (iPhone; CPU iPhone OS 17_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) CriOS/120.0.6099.119 Mobile/15E148 Safari/604.1", false],
    ["Mozilla/5.0 (iPhone; CPU iPhone OS 17_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) FxiOS/121.0 Mobile/15E148 Safari/605.1.15", false],
    ["Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 (KHTML, like Gecko) Version/4.0 Chrome/120.0 Mobile Safari/537.36", false],
    ["Mozilla/5.0 (X11; Linux x86_64; rv:121.0) Gecko/20100101 Firefox/121.0", false],
  ];
  for (const [agent, safari] of cases)
    assert.equal(isSafariAgent(agent), safari, agent);
});
