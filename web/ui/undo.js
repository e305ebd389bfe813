// The sheet's one undo, as the state holds it: #sheet-undo says what it
// undoes, and puts back the record from before it.
import { $ } from "../widgets/dom.js";
import { state, edit } from "../state.js";
import { loadRecord } from "../logic/record.js";

export function showUndo() {
  $("sheet-undo").hidden = state.undo === null;
  if (state.undo !== null)
    $("sheet-undo").textContent = state.undo.words;
}

export function bindUndo() {
  $("sheet-undo").addEventListener("click", () => {
    const { undo } = state;
    if (undo === null)
      return;
    edit(() => loadRecord(state, undo.record), { kind: "undone", reruns: ["form", "sheet"] });
    $("sheet-compute").focus();
  });
}
