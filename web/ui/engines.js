// The engines kept in the browser, as the page shows them: #engines to
// open, duplicate and delete them (with an undo), a new engine, and the
// open engine's link copied.
import { $ } from "../widgets/dom.js";
import { state, edit } from "../state.js";
import { typedRecord, loadRecord, emptyRecordWithUnits } from "../logic/record.js";
import { addressOf, writeAddress } from "../storage/address.js";
import { savedEngines, deleteEngine, putBack, newEngineId, rememberTab } from "../storage/engines.js";
import { takeEngine } from "../storage/keep.js";
import { quoted } from "../logic/words.js";

const engineName = (record) => record.sheet.header.engine || "Engine without a name";

function showStorageNote(words) {
  $("storage-note").textContent = words;
}

// An engine's line in the list: its name, its date and when it was
// saved, and its buttons. A line is made once and then only its words
// change, so that a click on it is never lost to a list drawn again
// under the pointer.
function engineItem(id) {
  const item = document.createElement("li");
  item.dataset.engine = id;
  const button = (text, className, action) => {
    const element = Object.assign(document.createElement("button"), { type: "button", className: className + " secondary", textContent: text });
    element.addEventListener("click", () => {
      const entry = savedEngines().engines.find((saved) => saved.id === id);
      if (entry)
        action(entry);
    });
    return element;
  };
  const buttons = Object.assign(document.createElement("span"), { className: "engine-buttons" });
  buttons.append(button("Open", "engine-open", openEngine), button("Duplicate", "engine-duplicate", duplicateEngine),
    button("Delete", "engine-delete", removeEngine));
  item.append(Object.assign(document.createElement("span"), { className: "engine-title" }), " ",
    Object.assign(document.createElement("span"), { className: "engine-when" }), " ", buttons);
  return item;
}

function showEngineItem(item, entry) {
  const { record } = entry;
  const open = entry.id === state.engineId;
  const name = engineName(record);
  const date = record.sheet.header.date;
  if (open)
    item.setAttribute("aria-current", "true");
  else
    item.removeAttribute("aria-current");
  item.querySelector(".engine-title").textContent = name;
  item.querySelector(".engine-when").textContent = (date ? date + ", " : "") + "saved " +
    new Date(entry.savedAt).toLocaleString() + (open ? " (open)" : "");
  item.querySelector(".engine-open").hidden = open;
  for (const button of item.querySelectorAll("button"))
    button.setAttribute("aria-label", button.textContent + " " + quoted(name));
}

export function showEngines() {
  const { engines, unreadable, problem } = savedEngines();
  const list = $("engines");
  const items = new Map([...list.children].map((item) => [item.dataset.engine, item]));
  engines.forEach((entry, i) => {
    const item = items.get(entry.id) || engineItem(entry.id);
    items.delete(entry.id);
    showEngineItem(item, entry);
    if (list.children[i] !== item)
      list.insertBefore(item, list.children[i] || null);
  });
  for (const gone of items.values())
    gone.remove();
  $("engines-count").textContent = engines.length === 0 ? "none yet" : String(engines.length);
  const notes = [];
  if (problem)
    notes.push(problem);
  if (unreadable > 0)
    notes.push((unreadable === 1 ? "One saved engine" : unreadable + " saved engines") +
      " could not be read; " + (unreadable === 1 ? "it is" : "they are") + " kept as stored.");
  if (notes.length > 0)
    showStorageNote(notes.join(" "));
}

// Another engine on the page, under its id: an edit of its own kind, which
// main.js draws and runs whole; a copy is kept at once.
function showOpened(id, saved, record, kind = "opened") {
  edit(() => {
    takeEngine(id, saved);
    loadRecord(state, record);
  }, { kind });
}

function openEngine(entry) {
  showOpened(entry.id, true, entry.record);
}

function newEngine() {
  showOpened(newEngineId(), false, emptyRecordWithUnits(typedRecord(state)));
}

function duplicateEngine(entry) {
  const record = structuredClone(entry.record);
  record.sheet.header.engine = engineName(entry.record) + " (copy)";
  showOpened(newEngineId(), false, record, "copied");
}

function removeEngine(entry) {
  const { entry: removed, problem } = deleteEngine(entry.id);
  if (removed === null) {
    showStorageNote(problem);
    return;
  }
  const wasOpen = entry.id === state.engineId;
  state.deletedEngine = { entry: removed, wasOpen };
  $("engine-undo").textContent = "Undo the delete of " + quoted(engineName(removed.record));
  $("engine-undo").hidden = false;
  if (wasOpen) {
    const [next] = savedEngines().engines;
    (next ? openEngine(next) : newEngine());
  } else {
    showEngines();
  }
  $("engine-undo").focus();
}

function undoDelete() {
  if (state.deletedEngine === null)
    return;
  const { entry, wasOpen } = state.deletedEngine;
  state.deletedEngine = null;
  $("engine-undo").hidden = true;
  const problem = putBack(entry);
  showStorageNote(problem);
  if (wasOpen && problem === "")
    openEngine(entry);
  else
    showEngines();
}

async function copyLink() {
  writeAddress();
  const address = addressOf();
  rememberTab(state.engineId, window.location.search.slice(1));
  try {
    await navigator.clipboard.writeText(address);
    $("copy-link-note").textContent = "The link to this engine is copied: paste it into a message or a bookmark.";
    $("copy-link-address").hidden = true;
  } catch (e) {
    // Without the clipboard (a page opened from disk, say), the link is
    // shown, selected, to copy by hand.
    $("copy-link-note").textContent = "The browser did not let the page copy; the link is below, selected, to copy.";
    $("copy-link-address").value = address;
    $("copy-link-address").hidden = false;
    $("copy-link-address").select();
  }
}

export function bindEngines() {
  $("engine-new").addEventListener("click", newEngine);
  $("engine-undo").addEventListener("click", undoDelete);
  $("copy-link").addEventListener("click", copyLink);
  // Another page of the site saved or deleted an engine.
  window.addEventListener("storage", () => showEngines());
}
