// web/state.js's one edit path: what each kind of edit does to the undo
// and to saving, told once to the one listener; and web/logic/record.js's
// record, which the undo, storage and links keep, read back whole.
import test from "node:test";
import assert from "node:assert/strict";
import { state, edit, onEdit, EDIT_KINDS } from "../../web/state.js";
import { typedRecord, loadRecord, recordIsEmpty, emptyRow, linkQuery, recordOfLink } from "../../web/logic/record.js";

const told = [];
onEdit((how) => told.push(how));

// A page with something typed and an undo standing, from a removal.
function pageWithUndo() {
  loadRecord(state, {
    form: { piston: { text: "3", unit: "in" } },
    sheet: { rows: [{ cylinder: "1", piston: "3", clearance: "0.003" }, { cylinder: "2", piston: "3.001" }] },
  });
  edit(() => state.sheet.rows.splice(1, 1), { kind: "replaced", undoWords: "Undo the removal of cylinder 2" });
  told.length = 0;
}

// Each kind, the undo after it when one stood before, and whether it saves.
const KINDS = [
  { kind: "typed", undo: "forgotten", saves: true },
  { kind: "replaced", undo: "new", saves: true },
  { kind: "ran", undo: "kept", saves: true },
  { kind: "undone", undo: "forgotten", saves: true },
  { kind: "opened", undo: "forgotten", saves: false },
  { kind: "copied", undo: "forgotten", saves: true },
];

test("each kind of edit keeps, offers or forgets the undo as its rule says, and tells the listener once", () => {
  assert.deepEqual(KINDS.map(({ kind }) => kind).sort(), Object.keys(EDIT_KINDS).sort(), "every kind is in the table");
  for (const { kind, undo, saves } of KINDS) {
    pageWithUndo();
    const standing = state.undo;
    const before = JSON.stringify(typedRecord(state));
    edit(() => {
      state.form.fields.piston.text = "2.5";
    }, { kind, undoWords: "Undo it", reruns: ["form"], typing: true });
    const what = `an edit of kind ${kind}`;
    if (undo === "forgotten")
      assert.equal(state.undo, null, `${what}: the undo is forgotten`);
    if (undo === "kept")
      assert.equal(state.undo, standing, `${what}: the undo stands`);
    if (undo === "new")
      assert.deepEqual(state.undo, { record: JSON.parse(before), words: "Undo it" },
        `${what}: the undo is the record from before it`);
    assert.deepEqual(told, [{ kind, reruns: ["form"], typing: true, saves }], `${what}: the listener told once`);
    assert.equal(state.form.fields.piston.text, "2.5", `${what}: the change applied`);
  }
});

test("an undo taken puts back the record from before the replacement, and no later typing is dropped by one", () => {
  pageWithUndo();
  const { record } = state.undo;
  edit(() => loadRecord(state, record), { kind: "undone" });
  assert.deepEqual(state.sheet.rows.map((row) => row.cylinder), ["1", "2"], "the removed row back");
  assert.equal(state.undo, null, "the undo taken once");
  // Typing into any part of the engine after a replacement leaves no undo
  // that would drop it.
  const parts = [
    () => { state.form.fields.piston.text = "2.5"; },
    () => { state.band.min = "0.001"; },
    () => { state.sheet.header.engine = "V8"; },
    () => { state.sheet.rows[0].note = "scored"; },
    () => { state.sheet.limits.taper = "0.5"; },
    () => { state.match.bores = "3.001"; },
  ];
  for (const [i, change] of parts.entries()) {
    pageWithUndo();
    edit(change);
    assert.equal(state.undo, null, `typing into part ${i} forgets the undo`);
  }
});

test("a record comes back whole from the state, from storage's JSON and from a link", () => {
  const record = {
    form: { piston: { text: "3", unit: "in" }, bore: { text: "", unit: "mm" }, clearance: { text: "0.003", unit: "thou" } },
    band: { min: "-0.5", max: "1.5", unit: "thou" },
    sheet: {
      units: { piston: "mm", bore: "mm", clearance: "um" },
      header: { engine: "Twin, 05", date: "2027-01-02", note: "a & b = c" },
      rows: [{ ...emptyRow("A1"), piston: "76.15", bore: "76.2", pistonId: "P7", note: "x" }, { ...emptyRow("2"), clearance: "50" }],
      limits: { taper: "12", outOfRound: "", unit: "um" },
      fitRule: "thrust-2",
      grades: { text: "A 76.14 76.15", unit: "mm" },
      boreTo: { target: "50", allowance: "10" },
      temperatureUnit: "F",
    },
    match: { bores: "76.2\n76.21", pistons: "", unit: "mm" },
  };
  record.sheet.rows[1].readings["1-thrust"] = "76.21";
  loadRecord(state, record);
  const kept = typedRecord(state);
  loadRecord(state, JSON.parse(JSON.stringify(kept)));
  assert.deepEqual(typedRecord(state), kept, "through storage's JSON");
  assert.equal(recordIsEmpty(kept), false, "a record with texts is not empty");
  const link = recordOfLink(linkQuery(state), state, () => "unknown unit");
  assert.deepEqual(link.problems, [], "the link's own units are known");
  loadRecord(state, { form: kept.form, ...link.record });
  assert.deepEqual(typedRecord(state), kept, "through a link");
});

test("an empty record is empty, and any one text typed makes it not", () => {
  loadRecord(state, {});
  const empty = typedRecord(state);
  assert.equal(recordIsEmpty(empty), true, "nothing typed");
  assert.equal(linkQuery(state), "", "an empty engine's link holds nothing");
  const texts = [
    (r) => { r.form.bore.text = "3"; }, (r) => { r.band.max = "2"; }, (r) => { r.sheet.header.date = "today"; },
    (r) => { r.sheet.rows[0].pistonId = "P1"; }, (r) => { r.sheet.rows[0].cylinder = "A"; },
    (r) => { r.sheet.rows[0].readings["3-pin"] = "3"; }, (r) => { r.sheet.limits.outOfRound = "1"; },
    (r) => { r.sheet.grades.text = "A 3 3.001"; }, (r) => { r.sheet.boreTo.allowance = "1"; },
    (r) => { r.match.pistons = "3"; },
  ];
  for (const [i, type] of texts.entries()) {
    const record = structuredClone(empty);
    type(record);
    assert.equal(recordIsEmpty(record), false, `text ${i} typed`);
  }
});
