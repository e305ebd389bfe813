// Two tabs of the page on one engine. Each save is stamped with its time
// in storage; this tab knows the stamp of the copy it last saved or
// opened, so a stamp it does not know is another tab's save. The other tab
// is said at once, with its record to load, and this tab never saves over
// it without saying so. And a tab whose latest change could not be stored
// remembers that, so that a reload does not bring back the older copy.
import { state } from "../state.js";
import { typedRecord, sameRecord } from "../logic/record.js";
import { savedEngine } from "./engines.js";

const ENGINES_KEY = "pistfit-engines";
const UNSAVED_KEY = "pistfit-tab-unsaved";

let knownStamp = null;

const storedEntry = () => state.engineId === null ? null : savedEngine(state.engineId);

// The stored copy of the open engine is this tab's own.
export function knowStoredCopy() {
  const entry = storedEntry();
  knownStamp = entry === null ? null : entry.savedAt;
}

// Another tab's save of the open engine that differs from what this tab
// holds, or null.
export function otherTabsCopy() {
  const entry = storedEntry();
  if (entry === null || entry.savedAt === knownStamp || sameRecord(entry.record, typedRecord(state)))
    return null;
  return entry;
}

// Calls `newer` with the other tab's entry whenever another tab saves the
// open engine; the browser tells every other tab of a change to storage.
export function watchOtherTabs(newer) {
  window.addEventListener("storage", (event) => {
    if (event.key !== ENGINES_KEY && event.key !== null)
      return;
    const entry = otherTabsCopy();
    if (entry !== null)
      newer(entry);
  });
}

// Whether the tab's latest change of its engine is stored.
export function markStored(stored) {
  try {
    if (stored)
      window.sessionStorage.removeItem(UNSAVED_KEY);
    else
      window.sessionStorage.setItem(UNSAVED_KEY, state.engineId);
  } catch (e) {
    // Without the tab's storage a reload opens the address as a link.
  }
}

export function unsavedEngineId() {
  try {
    return window.sessionStorage.getItem(UNSAVED_KEY);
  } catch (e) {
    return null;
  }
}
