// The page's start, and its one entry: the engine opened (this tab's own,
// a link's as a new engine, or the last one kept), the fields filled from
// it, the events wired, and its runs started.
import "./update.js";
import { DIMENSIONS, UNITS } from "./facts.js";
import { $ } from "./dom.js";
import { state, loadRecord, typedRecord, checkedUnit, restoreUnits, changed } from "./state.js";
import { addressHolds, recordOfAddress } from "./address.js";
import { savedEngines, savedEngine, lastEngineId, tabEngine, newEngineId } from "./engines.js";
import { readInputs, argumentsFor, entriesOfArguments, typedText } from "./args.js";
import { host } from "./program.js";
import { showNotes, showRun, bindForm, formEdited } from "./form.js";
import { bindBands } from "./band.js";
import { bindSheet, computeSheet } from "./sheet.js";
import { bindMatch } from "./matchui.js";
import { showWhole, computeWhole, bindUndo } from "./whole.js";
import { bindEngines, takeEngine, saveOpenEngine, showEngines } from "./enginesui.js";
import { showPrinted, bindPrintCopies } from "./printcopy.js";
import { pistfitTest } from "./testhook.js";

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

const sameRecord = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// A link opens as an engine of its own, unless it is one of this tab's
// own addresses (a reload) or a saved engine's record exactly.
async function openLink(search) {
  const tab = tabEngine();
  const own = tab !== null && tab.queries.includes(search.slice(1)) ? savedEngine(tab.id) : null;
  if (own !== null)
    return openSaved(own);
  const link = recordOfAddress(search);
  $("link-note").textContent = link.problems.join(" ");
  loadRecord(link.record);
  let inputs = null;
  if (link.args !== null)
    inputs = await formFromArguments(link.args, link.typedUnits).catch(() => null);
  const same = savedEngines().engines.find((entry) => sameRecord(entry.record, typedRecord()));
  takeEngine(same ? same.id : newEngineId(), same !== undefined);
  if (!same)
    saveOpenEngine();
  showWhole();
  if (link.args === null)
    return computeWhole();
  state.form.args = link.args;
  if (inputs !== null)
    showNotes(inputs);
  return Promise.all([showRun(link.args, inputs), computeSheet()]);
}

function openSaved(entry) {
  takeEngine(entry.id, true);
  loadRecord(entry.record);
  showWhole();
  return computeWhole();
}

function openFresh() {
  takeEngine(newEngineId(), false);
  loadRecord({});
  showWhole();
  return computeWhole();
}

function start() {
  restoreUnits();
  bindForm();
  bindBands((how) => {
    formEdited(how);
    computeSheet();
  });
  bindSheet();
  bindMatch();
  bindUndo();
  bindEngines();
  bindPrintCopies();
  // A field left, or a choice made: kept at once, the address included.
  document.addEventListener("change", () => changed());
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
  showEngines();
  return opened;
}

pistfitTest.ready = start();
