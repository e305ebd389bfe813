// The page's start, and its one entry: the panels side by side, the one
// listener of every edit, and the engine opened (this tab's own, a link's
// as a new engine, or the last one kept) and run. The first answer needs
// only the form, the program and its host; the rest of the page (later.js)
// loads after it.
import "./ui/update.js";
import { DIMENSIONS, UNITS } from "./logic/facts.js";
import { state, onEdit, edit } from "./state.js";
import { loadRecord, typedRecord, checkedUnit, sameRecord } from "./logic/record.js";
import { addressHolds, recordOfAddress } from "./storage/address.js";
import { savedEngines, savedEngine, lastEngineId, tabEngine, newEngineId } from "./storage/engines.js";
import { rememberUnits, restoreUnits } from "./storage/units.js";
import { readInputs, argumentsFor, entriesOfArguments, typedText } from "./logic/args.js";
import { host } from "./host/program.js";
import { showFormFields, showFormStart, showNotes, showRun, computeForm, rerunForm, bindForm } from "./ui/form.js";
import { showBands, bindBands } from "./ui/band.js";
import { showUndo, bindUndo } from "./ui/undo.js";
import { saveOpenEngine, keepAddress, takeEngine } from "./storage/keep.js";
import { keptUndo } from "./storage/undokept.js";
import { watchOtherTabs, unsavedEngineId } from "./storage/tabs.js";
import { showPrinted } from "./widgets/print.js";
import { $ } from "./widgets/dom.js";
import { pistfitTest } from "./testhook.js";

// --- The rest of the page, once loaded. ----------------------------------------

let later = null;

// Loads the rest, wires it and runs the sheet; once, or again at the next
// run after a load that failed, which is said, since till then the sheet
// takes no typing.
const LATER_FAILED = "The rest of the page (the build sheet, the match and the engines kept) could not be " +
  "loaded, so it takes no typing yet; it is tried again at the next calculation, or reload the page.";
let laterLoaded = null;
function loadLater() {
  if (laterLoaded === null)
    laterLoaded = import("./later.js").then((module) => {
      $("later-note").textContent = "";
      later = module;
      later.startLater();
      return later.computeSheet();
    }, () => {
      laterLoaded = null;
      $("later-note").textContent = LATER_FAILED;
    });
  return laterLoaded;
}

// --- The whole engine. ---------------------------------------------------------

function showWhole() {
  showFormFields();
  showBands();
  showUndo();
  if (later !== null)
    later.showLater();
}

const computeSheet = () => later === null ? loadLater() : later.computeSheet();

// The form runs when anything is typed in it, the sheet always.
function computeWhole() {
  const form = Object.values(state.form.fields).some(({ text }) => text !== "") ? computeForm() : showFormStart();
  return Promise.all([form, computeSheet()]);
}

// --- The one listener of every edit. -----------------------------------------

// The engine kept in storage, and the list of engines shown anew once it
// is there.
function save(saves = true) {
  const { problem, overwrote } = saves ? saveOpenEngine() : { problem: null, overwrote: null };
  if (problem !== null)
    $("storage-note").textContent = problem;
  if (overwrote !== null)
    showOtherTab(overwrote, "This change was saved over a newer save of this engine from another tab, at ");
  if (later !== null)
    later.showEngines();
}

// Another tab's save of the open engine: said, with a button that loads
// it, undoably, in place of what this tab holds.
function showOtherTab(entry, words) {
  const load = Object.assign(document.createElement("button"), {
    type: "button", className: "secondary", textContent: "Load the other tab's version",
  });
  load.addEventListener("click", () => {
    $("other-tab-note").replaceChildren();
    edit(() => loadRecord(state, entry.record),
      { kind: "replaced", undoWords: "Undo loading the other tab's version", reruns: ["form", "sheet"] });
  });
  const time = new Date(entry.savedAt).toLocaleTimeString();
  $("other-tab-note").replaceChildren(words + time + ". ", load);
}

const OTHER_TAB_SAVED = "Another tab saved a newer version of this engine at ";

// And in the address.
function keep({ saves = true, typing = false } = {}) {
  save(saves);
  keepAddress(typing);
}

// What runs again, as the edit names it. The sheet's parts run once the
// rest of the page is there, which runs them all as it starts.
function rerun(what, typing) {
  if (later === null)
    loadLater();
  if (what === "form")
    return rerunForm({ typing });
  if (later === null)
    return null;
  if (what === "sheet")
    return later.computeSheet();
  if (what === "notes")
    return later.showNotes();
  return later.computeRow(what);
}

function edited({ kind, reruns, typing, saves }) {
  keep({ saves, typing });
  if (kind === "typed" || kind === "replaced")
    rememberUnits(state);
  // An engine opened offers the undo kept with it.
  if (kind === "opened")
    state.undo = keptUndo(state.engineId);
  showUndo();
  if (kind === "opened" || kind === "copied" || kind === "undone") {
    if (later !== null)
      later.forgetMatchNotes();
    showWhole();
    computeWhole();
    return;
  }
  if (kind === "replaced")
    showWhole();
  for (const what of reruns)
    rerun(what, typing);
}

// --- Opening an engine at start. ----------------------------------------------

const sameVector = (a, b) => a.length === b.length && a.every((word, i) => word === b[i]);

// The form's fields for an arg link of the page's own shape: each value in
// the unit the link says it was typed in, when that unit gives the same
// vector back; else in the program's unit. The computed value, which the
// vector does not hold, keeps the unit it was shown in.
async function formFromArguments(args, typedUnits) {
  DIMENSIONS.forEach(({ name }, i) => {
    state.form.fields[name].unit = checkedUnit(typedUnits[i], state.form.fields[name].unit);
  });
  const entries = entriesOfArguments(args);
  if (entries === null)
    return null;
  const typed = [];
  for (const entry of entries) {
    const index = DIMENSIONS.findIndex(({ name }) => name === entry.name);
    const unit = checkedUnit(typedUnits[index], entry.unit);
    if (UNITS[unit].program !== entry.unit) {
      typed.push(entry);
      continue;
    }
    const read = await host.readValue(entry.text);
    typed.push({ name: entry.name, text: typedText(entry.text, read.length, unit), unit });
  }
  let inputs = await readInputs(typed);
  if (!sameVector(argumentsFor(inputs), args))
    inputs = await readInputs(entries);
  for (const { name } of DIMENSIONS) {
    const input = inputs.find((i) => i.name === name);
    state.form.fields[name].text = input ? input.text : "";
    if (input)
      state.form.fields[name].unit = input.unit;
  }
  return inputs;
}

// A link opens as an engine of its own, unless it is one of this tab's
// own addresses (a reload) or a saved engine's record exactly.
// A reload of a tab whose latest change could not be stored opens what
// its address holds, as the same engine, and says so: the stored copy is
// older.
async function openLink(search) {
  const tab = tabEngine();
  const own = tab !== null && tab.queries.includes(search.slice(1)) ? savedEngine(tab.id) : null;
  const unsaved = own !== null && unsavedEngineId() === own.id;
  if (own !== null && !unsaved)
    return openSaved(own);
  const link = recordOfAddress(search);
  $("link-note").textContent = link.problems.join(" ");
  loadRecord(state, link.record);
  let inputs = null;
  if (link.args !== null)
    inputs = await formFromArguments(link.args, link.typedUnits).catch(() => null);
  if (unsaved && !sameRecord(own.record, typedRecord(state)))
    $("link-note").textContent = (link.problems.join(" ") + " The latest change to this engine could not be " +
      "saved in the browser, so the copy stored there is older: this is the engine as its address holds it.").trim();
  const same = unsaved ? own : savedEngines().engines.find((entry) => sameRecord(entry.record, typedRecord(state)));
  takeEngine(same ? same.id : newEngineId(), same !== undefined);
  if (!same || unsaved)
    save();
  showWhole();
  if (link.args === null)
    return computeWhole();
  state.form.args = link.args;
  if (inputs !== null)
    showNotes(inputs);
  // The link's answer first, then the rest.
  return showRun(link.args, inputs).then(loadLater);
}

function openSaved(entry) {
  takeEngine(entry.id, true);
  loadRecord(state, entry.record);
  showWhole();
  return computeWhole();
}

function openFresh() {
  takeEngine(newEngineId(), false);
  loadRecord(state, {});
  showWhole();
  return computeWhole();
}

function start() {
  restoreUnits(state);
  onEdit(edited);
  watchOtherTabs((entry) => showOtherTab(entry, OTHER_TAB_SAVED));
  bindForm();
  bindBands();
  bindUndo();
  // A field left, or a choice made: kept at once, the address included.
  document.addEventListener("change", () => keep());
  // The module loads while the user types.
  host.loadModule().catch(() => {});
  const search = window.location.search;
  showPrinted(new URLSearchParams(search).has("arg") ? "form" : "sheet");
  let opened;
  if (addressHolds(search)) {
    opened = openLink(search);
  } else {
    const tab = tabEngine();
    const entry = (tab && savedEngine(tab.id)) || savedEngine(lastEngineId());
    opened = entry ? openSaved(entry) : openFresh();
  }
  return opened;
}

pistfitTest.ready = start();
