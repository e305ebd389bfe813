// web/logic/methods.js: what a measuring method takes from an engine (the
// settings and header fields facts.json flags, texts as typed), applying
// one to a sheet, saving one under a name, and a backup's methods merged
// with those kept; and the backup file carrying them (web/logic/backup.js).
//   node tests/web/test_methods.js
import test from "node:test";
import assert from "node:assert/strict";
import facts from "../../web/facts.json" with { type: "json" };
import {
  METHOD_KEYS, methodOf, applyMethod, mergeMethods, withMethod, sameValues, readableMethod,
} from "../../web/logic/methods.js";
import { emptyState } from "../../web/logic/record.js";
import { backupText, readBackup } from "../../web/logic/backup.js";
import { readable } from "../../web/storage/engines.js";

// Every value a method holds, by key, as a user may type it: spaces, a
// decimal comma, a typographic minus kept exactly.
const TYPED = {
  "taper-max": " 0,001", "out-of-round-max": "−0.0005", "limits-unit": "mm", "fit-rule": "thrust-2",
  "taper-rule": "largest", "out-of-round-rule": "largest", "measure-order": "direction", "dial-revolution": "0.1 ",
  "depth-1": "10 mm", "depth-2": "", "depth-3": "90", "gauge-point": "12 mm from the skirt",
  "reading-mode": "deviation",
};

// A sheet with TYPED in its fields, and other fields that no method holds.
function typedSheet() {
  const { sheet } = emptyState();
  Object.assign(sheet.limits, { taper: TYPED["taper-max"], outOfRound: TYPED["out-of-round-max"], unit: TYPED["limits-unit"] });
  Object.assign(sheet, { fitRule: TYPED["fit-rule"], taperRule: TYPED["taper-rule"], outOfRoundRule: TYPED["out-of-round-rule"],
    measureOrder: TYPED["measure-order"], dialRevolution: TYPED["dial-revolution"], readingMode: TYPED["reading-mode"],
    master: "86.000", temperatureUnit: "F" });
  Object.assign(sheet.header, { depth1: TYPED["depth-1"], depth2: TYPED["depth-2"], depth3: TYPED["depth-3"],
    gaugePoint: TYPED["gauge-point"], engine: "V8 350", temperatureBlock: "21" });
  Object.assign(sheet.grades, { text: "A 3.9990", unit: "mm" });
  sheet.boreTo.target = "0.003";
  return sheet;
}

test("a method holds exactly the fields facts.json flags, and no other", () => {
  const flagged = [...facts.settings, ...facts.headerFields].filter((row) => row.method === true).map(({ key }) => key);
  assert.deepEqual(METHOD_KEYS, flagged, "the keys, in the order of facts.json");
  assert.deepEqual(Object.keys(TYPED).sort(), [...flagged].sort(), "this test's table names every key flagged");
});

test("what a method takes from an engine: each flagged field's text as typed", () => {
  const method = methodOf("V8 small block", typedSheet());
  assert.equal(method.name, "V8 small block");
  assert.deepEqual(method.values, TYPED, "every value, exactly as typed, and nothing else of the engine");
  const empty = methodOf("Empty", emptyState().sheet).values;
  // [key, a new engine's value]
  const defaults = [["fit-rule", "largest"], ["taper-rule", "direction"], ["out-of-round-rule", "height"],
    ["measure-order", "height"], ["reading-mode", "size"], ["limits-unit", "thou"], ["taper-max", ""], ["depth-1", ""], ["gauge-point", ""]];
  for (const [key, value] of defaults)
    assert.equal(empty[key], value, `a new engine's ${key}`);
});

// [what, the method's values, what the sheet then holds by key (the
// rest as a new engine's), the keys refused]
const APPLIED = [
  ["every value", TYPED, TYPED, []],
  ["a key the method lacks leaves its field as it is", { "taper-max": "0.002" }, { "taper-max": "0.002" }, []],
  ["a choice the page does not offer stays as it was", { "fit-rule": "thrust-9", "taper-rule": "largest" },
    { "taper-rule": "largest" }, ["fit-rule"]],
  ["a unit the page does not offer stays as it was", { "limits-unit": "toString", "taper-max": "1" },
    { "taper-max": "1" }, ["limits-unit"]],
  ["a key this page does not know is not applied", { "reading-mode-of-a-newer-page": "x", "depth-3": "80" },
    { "depth-3": "80" }, []],
];

test("a method applied to a sheet puts in its values, and only its values", () => {
  const fresh = methodOf("", emptyState().sheet).values;
  for (const [what, values, expected, refusedKeys] of APPLIED) {
    const sheet = emptyState().sheet;
    sheet.header.engine = "Twin";
    sheet.rows = [{ cylinder: "1", bore: "4" }];
    const refused = applyMethod(sheet, { name: "M", values });
    assert.deepEqual(methodOf("", sheet).values, { ...fresh, ...expected }, what);
    assert.deepEqual(refused.map(({ key }) => key), refusedKeys, what + ": the keys refused");
    assert.deepEqual(refused.map(({ value }) => value), refusedKeys.map((key) => values[key]), what + ": with their values");
    assert.deepEqual([sheet.header.engine, sheet.rows], ["Twin", [{ cylinder: "1", bore: "4" }]], what + ": the rest as it was");
  }
  const sheet = typedSheet();
  const before = structuredClone(sheet);
  applyMethod(sheet, methodOf("", emptyState().sheet));
  for (const part of ["grades", "boreTo", "rows", "temperatureUnit", "units"])
    assert.deepEqual(sheet[part], before[part], `a method leaves the engine's ${part}`);
  assert.deepEqual([sheet.header.engine, sheet.header.temperatureBlock], ["V8 350", "21"], "and its header's other fields");
});

const method = (name, values) => ({ name, values });
const V8 = method("V8", { "taper-max": "0.001", "fit-rule": "largest" });
const V8_OTHER = method("V8", { "taper-max": "0.002", "fit-rule": "largest" });
const TWIN = method("Twin", { "taper-max": "0.01" });

test("a method saved under a name takes the place of one of that name, else goes last", () => {
  // [what, kept, saved, then kept]
  const cases = [
    ["a new name", [V8], TWIN, [V8, TWIN]],
    ["a name kept", [TWIN, V8], V8_OTHER, [TWIN, V8_OTHER]],
    ["the name kept first", [V8, TWIN], V8_OTHER, [V8_OTHER, TWIN]],
    ["the first method", [], V8, [V8]],
  ];
  for (const [what, kept, saved, expected] of cases)
    assert.deepEqual(withMethod(kept, saved), expected, what);
});

test("two methods hold the same when their values are the same, key for key", () => {
  // [what, a, b, same]
  const cases = [
    ["the same values", V8, method("Other", { "fit-rule": "largest", "taper-max": "0.001" }), true],
    ["a value differs", V8, V8_OTHER, false],
    ["one key more", V8, method("V8", { ...V8.values, "depth-1": "" }), false],
    ["one key less", method("V8", { ...V8.values, "depth-1": "" }), V8, false],
    ["the same count, other keys", method("a", { x: "1" }), method("a", { y: "1" }), false],
  ];
  for (const [what, a, b, same] of cases)
    assert.equal(sameValues(a, b), same, what);
});

test("a backup's methods merged with those kept: none doubled, none written over", () => {
  // [what, kept, from the backup, then kept, added, already, renamed]
  const cases = [
    ["a new method", [V8], [TWIN], [V8, TWIN], ["Twin"], [], []],
    ["the same name and values", [V8], [method("V8", { "fit-rule": "largest", "taper-max": "0.001" })], [V8], [], ["V8"], []],
    ["the same name, other values", [V8], [V8_OTHER], [V8, method("V8 (from backup)", V8_OTHER.values)],
      ["V8 (from backup)"], [], [{ from: "V8", to: "V8 (from backup)" }]],
    ["renamed once already, the same again", [V8, method("V8 (from backup)", V8_OTHER.values)], [V8_OTHER],
      [V8, method("V8 (from backup)", V8_OTHER.values)], [], ["V8 (from backup)"], []],
    ["renamed once already, with other values", [V8, method("V8 (from backup)", TWIN.values)], [V8_OTHER],
      [V8, method("V8 (from backup)", TWIN.values), method("V8 (from backup 2)", V8_OTHER.values)],
      ["V8 (from backup 2)"], [], [{ from: "V8", to: "V8 (from backup 2)" }]],
    ["twice in one backup", [], [TWIN, TWIN], [TWIN], ["Twin"], ["Twin"], []],
    ["nothing kept", [], [V8, TWIN], [V8, TWIN], ["V8", "Twin"], [], []],
    ["a backup of none", [V8], [], [V8], [], [], []],
  ];
  for (const [what, kept, incoming, methods, added, already, renamed] of cases) {
    const keptBefore = structuredClone(kept);
    assert.deepEqual(mergeMethods(kept, incoming), { methods, added, already, renamed }, what);
    assert.deepEqual(kept, keptBefore, what + ": the list kept is not changed in place");
  }
});

test("a method from outside is read only when its name and every value are texts", () => {
  // [what, value, readable]
  const cases = [
    ["a method", V8, true],
    ["no values", method("V8", {}), true],
    ["a name of blanks", method("  ", V8.values), false],
    ["no name", { values: V8.values }, false],
    ["a number for a value", method("V8", { "taper-max": 0.001 }), false],
    ["values as a list", method("V8", ["0.001"]), false],
    ["null", null, false],
  ];
  for (const [what, value, expected] of cases)
    assert.equal(readableMethod(value), expected, what);
});

const WRITTEN = "2027-01-02T20:15:00.000Z";
const ENTRY = { id: "a", savedAt: "2027-01-02T10:00:00.000Z",
  record: { sheet: { header: { engine: "V8" } } } };

test("a backup carries the methods beside the engines, and opens again with them", () => {
  const text = backupText([ENTRY], WRITTEN, [TWIN, V8]);
  const lines = text.split("\n");
  assert.deepEqual(lines.slice(2), ['],"methods":[', '{"name":"Twin","values":{"taper-max":"0.01"}},',
    '{"name":"V8","values":{"fit-rule":"largest","taper-max":"0.001"}}', "]}", ""], "one method to a line, by name: " + text);
  assert.equal(backupText([ENTRY], WRITTEN, [V8, TWIN]), text, "its bytes the same whatever the order kept");
  const read = readBackup(text, readable);
  assert.equal(read.problem, null, read.words);
  assert.deepEqual(read.methods, [TWIN, V8]);
  assert.equal(backupText([ENTRY], WRITTEN, []), backupText([ENTRY], WRITTEN), "no methods: the file as before");
  const old = backupText([ENTRY], WRITTEN);
  assert.equal(old.includes("methods"), false, "a file of no methods names none: " + old);
  assert.deepEqual([readBackup(old, readable).problem, readBackup(old, readable).methods], [null, []],
    "an older file, without methods, opens with none");
});

test("a backup whose methods cannot be read is refused whole", () => {
  const head = { format: "pistfit-backup", version: 1, written: WRITTEN, engines: [ENTRY] };
  // [what, methods, the words]
  const cases = [
    ["not a list", { V8: V8.values }, "its list of methods cannot be read."],
    ["null", null, "its list of methods cannot be read."],
    ["its second not a method", [V8, { name: "Twin", values: { "taper-max": 1 } }], "its method 2 is not a measuring method."],
    ["its first not a method", [{ name: "", values: {} }, V8], "its method 1 is not a measuring method."],
  ];
  for (const [what, methods, words] of cases) {
    const read = readBackup(JSON.stringify({ ...head, methods }), readable);
    assert.deepEqual([read.problem, read.engines, read.methods], ["damagedMethods", null, null], what);
    assert.equal(read.words, "This backup file is damaged: " + words +
      " Nothing was taken from it; the engines kept here are as they were.", what);
  }
});
