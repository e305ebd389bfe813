// web/storage/undokept.js over a stand-in for the browser's storage: an
// undo kept with its engine comes back as kept, and what was stored in
// another shape (by hand, or by another version of the page) is no undo.
//   node --no-warnings tests/web/test_undokept.js
import test from "node:test";
import assert from "node:assert/strict";

const stored = new Map();
globalThis.window = {
  localStorage: {
    getItem: (key) => stored.has(key) ? stored.get(key) : null,
    setItem: (key, value) => stored.set(key, String(value)),
    removeItem: (key) => stored.delete(key),
  },
};
const { keepUndo, keptUndo, keepDeleted, keptDeleted } = await import("../../web/storage/undokept.js");

test("an undo kept with its engine, and forgotten", () => {
  const undo = { record: { sheet: { rows: [] } }, words: "Undo the clear" };
  keepUndo("a", undo);
  keepUndo("b", { ...undo, words: "Undo the fix" });
  assert.deepEqual([keptUndo("a"), keptUndo("b").words, keptUndo("c")], [undo, "Undo the fix", null]);
  keepUndo("a", null);
  assert.equal(keptUndo("a"), null, "forgotten");
});

test("a stored value of another shape is no undo", () => {
  const cases = ["{", "5", "null", JSON.stringify({ record: {} }), JSON.stringify({ words: "Undo" }),
    JSON.stringify({ record: [], words: "Undo" }), JSON.stringify({ record: {}, words: 5 })];
  for (const text of cases) {
    stored.set("pistfit-undo x", text);
    assert.equal(keptUndo("x"), null, text);
  }
  const deleted = { entry: { id: "a", savedAt: "2027-01-02T00:00:00.000Z", record: {} }, wasOpen: true };
  keepDeleted(deleted);
  assert.deepEqual(keptDeleted(), deleted);
  for (const text of ["{", JSON.stringify({ entry: { id: "a", record: {} } }), JSON.stringify({ entry: { id: 5, record: {} }, wasOpen: false })]) {
    stored.set("pistfit-deleted-engine", text);
    assert.equal(keptDeleted(), null, text);
  }
});
