// The engines kept in the browser, as the page shows them: #engines to
// open, duplicate and delete them (with an undo), the damaged ones listed
// apart, a new engine, the open engine's link copied, and a backup file of
// them all and of the measuring methods written and opened, with what
// keeps them safe said.
import { $, chosenFileText } from "../widgets/dom.js";
import { state, edit } from "../state.js";
import { typedRecord, loadRecord, emptyRecordWithUnits } from "../logic/record.js";
import { backupText, backupFileName, readBackup, backupReminder, isSafariAgent, recordKey } from "../logic/backup.js";
import { addressOf, writeAddress } from "../storage/address.js";
import { savedEngines, deleteEngine, putBack, newEngineId, rememberTab, addEngines, readable } from "../storage/engines.js";
import {
  lastBackup, savesSinceBackup, markBackupWritten, keepAnswer, onKeepAnswer, safariSaid, markSafariSaid,
} from "../storage/backup.js";
import { takeEngine } from "../storage/keep.js";
import { keepDeleted, keptDeleted } from "../storage/undokept.js";
import { savedMethods, addMethods } from "../storage/methods.js";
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

const countOf = (n, one, many) => n === 0 ? "no " + many : n === 1 ? "one " + one : n + " " + many;

function showDamaged(damaged) {
  $("engines-damaged").replaceChildren(...damaged.map(({ name, key }) => Object.assign(document.createElement("li"), {
    textContent: (name ? quoted(name) + " is damaged" : "An engine whose name cannot be read is damaged") +
      " and cannot be opened; it is kept " + (key === null ? "in the browser's storage as it was." :
      "aside as it was stored, under " + key + "."),
  })));
}

const KEEP_WORDS = {
  granted: "This browser keeps these engines until you delete them.",
  denied: "This browser may delete these engines when it is short of space: a backup file is the safe copy.",
};
const SAFARI_WORDS = "Safari deletes what a site keeps after 7 days without a visit to it, these engines " +
  "included: a backup file is the safe copy.";
const installed = () => navigator.standalone === true || window.matchMedia("(display-mode: standalone)").matches;
// Safari's deletion is said once in this browser, for as long as the page
// that says it is open.
let safariShown = false;

function showSafety(kept) {
  const last = lastBackup();
  $("backup-last").textContent = "Last backup: " + (last === null ? "never" : new Date(last).toLocaleString());
  const count = savesSinceBackup();
  const reminder = kept > 0 && count !== null ? backupReminder(count, last, new Date()) : "";
  $("backup-reminder").textContent = reminder;
  $("backup-due").hidden = reminder === "";
  const answer = keepAnswer();
  $("keep-note").textContent = answer === null ? "" : KEEP_WORDS[answer];
  if (!safariShown && kept > 0 && !safariSaid() && isSafariAgent(navigator.userAgent) && !installed()) {
    safariShown = true;
    markSafariSaid();
  }
  $("safari-note").textContent = safariShown ? SAFARI_WORDS : "";
}

export function showEngines() {
  const { engines, damaged, problem } = savedEngines();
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
  $("engines-count").textContent = engines.length === 0 && damaged.length === 0 ? "none yet" :
    String(engines.length) + (damaged.length > 0 ? ", " + damaged.length + " damaged" : "");
  showDamaged(damaged);
  showSafety(engines.length);
  if (problem)
    showStorageNote(problem);
}

function showBackupNote(words, done) {
  $("backup-note").textContent = words;
  $("backup-note").classList.toggle("done", done);
}

// The file of every engine kept here, which stays good when the browser
// deletes what it keeps.
function saveBackup() {
  const now = new Date();
  const written = now.toISOString();
  const { engines } = savedEngines();
  const { methods } = savedMethods();
  const name = backupFileName(now);
  const url = URL.createObjectURL(new Blob([backupText(engines, written, methods)], { type: "application/json" }));
  const link = Object.assign(document.createElement("a"), { href: url, download: name });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
  markBackupWritten(written);
  showBackupNote("The backup file " + name + " holds " + countOf(engines.length, "engine", "engines") +
    (methods.length > 0 ? " and " + countOf(methods.length, "measuring method", "measuring methods") : "") +
    ". Keep it somewhere other than this browser: with your files, or sent to yourself.", true);
  showEngines();
}

// A backup file's engines added to those kept here; a file that cannot be
// taken whole is refused, and nothing changes.
async function openBackup() {
  const chosen = await chosenFileText($("backup-open"), (words) => showBackupNote(words, false));
  if (chosen === null)
    return;
  const { file, text } = chosen;
  const read = readBackup(text, readable);
  if (read.problem !== null) {
    showBackupNote(file.name + ": " + read.words, false);
    return;
  }
  const { added, already, problem } = addEngines(read.engines, recordKey);
  if (problem) {
    showBackupNote(problem, false);
    return;
  }
  showBackupNote("From " + file.name + ": " + countOf(added, "engine", "engines") + " added" +
    (already > 0 ? "; " + countOf(already, "engine was", "engines were") + " already here, and not added again" : "") +
    "." + (read.methods.length > 0 ? " " + methodsAddedWords(addMethods(read.methods)) : ""), true);
  showEngines();
}

const names = (list) => list.map(quoted).join(", ");

// What a backup's methods came to: added, kept already, or kept under a
// name of their own beside a method of their name with another set-up.
function methodsAddedWords({ added, already, renamed, problem }) {
  if (problem)
    return "Its measuring methods were not added: " + problem;
  const renamedNames = new Set(renamed.map(({ to }) => to));
  const plain = added.filter((name) => !renamedNames.has(name));
  return [
    plain.length > 0 ? "Measuring methods added: " + names(plain) + "." : "",
    renamed.map(({ from, to }) => "The method " + quoted(from) + " of the file differs from the one kept here " +
      "under that name, so it is kept as " + quoted(to) + ".").join(" "),
    already.length > 0 ? "Measuring methods already here, and not added again: " + names(already) + "." : "",
  ].filter((words) => words !== "").join(" ");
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
  keepDeleted(state.deletedEngine);
  showDeleteUndo();
  if (wasOpen) {
    const [next] = savedEngines().engines;
    (next ? openEngine(next) : newEngine());
  } else {
    showEngines();
  }
  $("engine-undo").focus();
}

function showDeleteUndo() {
  $("engine-undo").textContent = "Undo the delete of " + quoted(engineName(state.deletedEngine.entry.record));
  $("engine-undo").hidden = false;
}

// The engine deleted last, kept in storage, is offered back after a
// reload too, unless it is back already.
function offerKeptDelete() {
  const kept = keptDeleted();
  if (kept === null || !readable(kept.entry) || savedEngines().engines.some((entry) => entry.id === kept.entry.id))
    return;
  state.deletedEngine = kept;
  showDeleteUndo();
}

function undoDelete() {
  if (state.deletedEngine === null)
    return;
  const { entry, wasOpen } = state.deletedEngine;
  state.deletedEngine = null;
  keepDeleted(null);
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
  offerKeptDelete();
  $("copy-link").addEventListener("click", copyLink);
  $("backup-save").addEventListener("click", saveBackup);
  // A file chosen is no edit of the engine on the page, which main.js
  // saves at every change that reaches the document.
  $("backup-open").addEventListener("change", (event) => {
    event.stopPropagation();
    openBackup();
  });
  onKeepAnswer(showEngines);
  // Another page of the site saved or deleted an engine.
  window.addEventListener("storage", () => showEngines());
}
