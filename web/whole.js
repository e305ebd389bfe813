// The whole engine on the page at once: every part's fields from the
// state, and every part run again. Used when an engine is opened, and by
// the undo, which puts back a whole record.
import { $ } from "./dom.js";
import { state, loadRecord, changed } from "./state.js";
import { showFormFields, showFormStart, computeForm } from "./form.js";
import { showBands } from "./band.js";
import { showSheet, computeSheet } from "./sheet.js";
import { showMatchFields, forgetMatchNotes } from "./matchui.js";
import { takeUndo } from "./undo.js";

export function showWhole() {
  showFormFields();
  showBands();
  showSheet();
  showMatchFields();
}

// The form runs when anything is typed in it, the sheet always.
export function computeWhole() {
  const form = Object.values(state.form.fields).some(({ text }) => text !== "") ? computeForm() : showFormStart();
  return Promise.all([form, computeSheet()]);
}

export function openRecord(record) {
  loadRecord(record);
  forgetMatchNotes();
  showWhole();
  return computeWhole();
}

export function bindUndo() {
  $("sheet-undo").addEventListener("click", () => {
    const record = takeUndo();
    if (record === null)
      return;
    openRecord(record);
    changed();
    $("sheet-compute").focus();
  });
}
