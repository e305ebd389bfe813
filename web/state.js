// The page's one state: what is typed into the form, the band, the sheet
// and the match (an engine's record, see logic/record.js), the engine's
// place in storage, the undo and the deleted engine; and the one path by
// which every edit reaches it.
import { emptyState, typedRecord } from "./logic/record.js";

export const state = {
  ...emptyState(),
  // The id under which the engine on the page is kept in the browser, and
  // whether it is kept there yet: a new engine is saved once something is
  // typed into it.
  engineId: null,
  engineSaved: false,
  // The one undo of the sheet: the record from before an action that
  // dropped or replaced what was typed, and the words that say what it
  // undoes; null when there is none.
  undo: null,
  // The engine last deleted, to put back: {entry, wasOpen}, or null.
  deletedEngine: null,
};

// What each kind of edit does to the undo, and whether the engine is saved
// after it. Only the edit that replaces what was typed offers an undo, and
// every edit that changes what is typed forgets the one standing, so that
// an undo never drops what was typed after it. A run leaves the undo as it
// is: nothing typed changes.
export const EDIT_KINDS = {
  typed: { undo: "forget", saves: true }, // a key typed, a choice made, a row added or moved
  replaced: { undo: "offer", saves: true }, // a removal, a clear, a match, a fix
  ran: { undo: "keep", saves: true }, // a run asked for: the form's vector recorded, or the sheet run again
  undone: { undo: "forget", saves: true }, // the undo taken: the record before it back
  opened: { undo: "forget", saves: false }, // another engine on the page
  copied: { undo: "forget", saves: true }, // a copy of an engine on the page, kept at once
};

let editListener = () => {};
// The one listener, main.js's: it saves, writes the address, reruns and redraws.
export const onEdit = (listener) => {
  editListener = listener;
};

// Every edit of the page's state: `change` applies it; then the undo is
// kept, offered or forgotten as its kind says, and the listener is told once.
//   kind: a key of EDIT_KINDS;
//   undoWords: for a "replaced" edit, what its undo says;
//   reruns: what runs again: "form", "sheet", "notes" (the sheet's notes
//     alone) or a row of the sheet;
//   typing: a key typed into a field, for the address written soon.
export function edit(change, { kind = "typed", undoWords = "", reruns = [], typing = false } = {}) {
  const rule = EDIT_KINDS[kind];
  const before = rule.undo === "offer" ? typedRecord(state) : null;
  change();
  if (rule.undo === "offer")
    state.undo = { record: before, words: undoWords };
  else if (rule.undo === "forget")
    state.undo = null;
  editListener({ kind, reruns, typing, saves: rule.saves });
}
