// The one undo of the sheet: an action that drops or replaces what was
// typed (a remove, a clear, a match, a fix) keeps the record from before
// it, and #sheet-undo says what it undoes. Any other edit forgets it, so
// that an undo never drops what was typed after.
import { $ } from "./dom.js";
import { typedRecord } from "./state.js";

let kept = null;

export function offerUndo(words) {
  kept = typedRecord();
  $("sheet-undo").textContent = words;
  $("sheet-undo").hidden = false;
}

// The record to go back to, taken once.
export function takeUndo() {
  const record = kept;
  forgetUndo();
  return record;
}

export function forgetUndo() {
  kept = null;
  $("sheet-undo").hidden = true;
}
