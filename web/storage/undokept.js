// The sheet's undo kept with its engine in the browser, so that a reload
// or a visit offers it again, until the next edit forgets it; and the
// engine last deleted, so that its undo outlasts a reload too.
import { isObject } from "../logic/facts.js";

const UNDO_KEY = "pistfit-undo ";
const DELETED_KEY = "pistfit-deleted-engine";

function write(key, value) {
  try {
    if (value === null)
      window.localStorage.removeItem(key);
    else
      window.localStorage.setItem(key, JSON.stringify(value));
  } catch (e) {
    // The undo then lasts as long as the page: no storage, or no room.
  }
}

function read(key, valid) {
  try {
    const value = JSON.parse(window.localStorage.getItem(key));
    return valid(value) ? value : null;
  } catch (e) {
    return null;
  }
}

const isUndo = (undo) => isObject(undo) && isObject(undo.record) && typeof undo.words === "string";

// undo: {record, words} or null, which forgets the one kept.
export const keepUndo = (id, undo) => write(UNDO_KEY + id, undo === null ? null :
  { record: undo.record, words: undo.words });
export const keptUndo = (id) => read(UNDO_KEY + id, isUndo);

// deleted: {entry, wasOpen} or null.
export const keepDeleted = (deleted) => write(DELETED_KEY, deleted);
export const keptDeleted = () => read(DELETED_KEY, (deleted) => isObject(deleted) && isObject(deleted.entry) &&
  typeof deleted.entry.id === "string" && isObject(deleted.entry.record) && typeof deleted.wasOpen === "boolean");
