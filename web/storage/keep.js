// The open engine kept: in the browser's storage at every change, once
// something is typed into it, and in the page's address, which the tab
// remembers for a reload.
import { state } from "../state.js";
import { typedRecord, recordIsEmpty } from "../logic/record.js";
import { writeAddress, writeAddressSoon } from "./address.js";
import { saveEngine, rememberTab } from "./engines.js";
import { keepUndo, keptUndo } from "./undokept.js";
import { knowStoredCopy, otherTabsCopy, markStored } from "./tabs.js";

// Saves the open engine and its undo: {problem, overwrote}. problem is ""
// when saved, the words for why not, or null when a new engine with
// nothing typed is not saved at all; overwrote, another tab's save of the
// engine that this one was written over, or null.
export function saveOpenEngine() {
  const record = typedRecord(state);
  if (!state.engineSaved && recordIsEmpty(record))
    return { problem: null, overwrote: null };
  const other = state.engineSaved ? otherTabsCopy() : null;
  const problem = saveEngine(state.engineId, record);
  state.engineSaved = problem === "" || state.engineSaved;
  markStored(problem === "");
  if (problem === "") {
    knowStoredCopy();
    keepUndo(state.engineId, state.undo);
  }
  return { problem, overwrote: problem === "" ? other : null };
}

// The address keeps every change at once, but while the user types; the
// tab remembers each address it wrote for its engine.
export function keepAddress(typing) {
  const written = (query) => rememberTab(state.engineId, query);
  if (typing)
    writeAddressSoon(written);
  else
    written(writeAddress());
}

// The open engine's id: saved already, or to be saved at its first change.
export function takeEngine(id, saved) {
  state.engineId = id;
  state.engineSaved = saved;
  state.undo = saved ? keptUndo(id) : null;
  knowStoredCopy();
  rememberTab(id, window.location.search.slice(1));
}
