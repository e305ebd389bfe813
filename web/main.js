// The page's start, and its one entry: the state read from storage and the
// address, the fields filled from it, the events wired, and a link's run
// started.
import "./update.js";
import { DIMENSIONS, UNITS } from "./facts.js";
import { $ } from "./dom.js";
import { state, emptyRow, rowIsEmpty, checkedUnit, readAddress, restoreUnits } from "./state.js";
import { readInputs, argumentsFor, entriesOfArguments, typedText } from "./args.js";
import { host } from "./program.js";
import { showFormFields, showNotes, showRun, bindForm } from "./form.js";
import { showSheet, computeSheet, bindSheet } from "./sheet.js";
import { bindMatch } from "./matchui.js";
import { showPrinted, bindPrintCopies } from "./printcopy.js";
import { pistfitTest } from "./testhook.js";

const sameVector = (a, b) => a.length === b.length && a.every((word, i) => word === b[i]);

// The form's fields for an arg link of the page's own shape: each value in
// the unit the link says it was typed in, when that unit gives the same
// vector back; else in the program's unit.
async function formFromArguments(args, typedUnits) {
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

async function runLink(args, typedUnits) {
  let inputs = null;
  try {
    inputs = await formFromArguments(args, typedUnits);
  } catch (e) {
    inputs = null;
  }
  state.form.args = args;
  showFormFields();
  if (inputs !== null)
    showNotes(inputs);
  await showRun(args, inputs);
}

async function start() {
  restoreUnits();
  const link = readAddress(window.location.search);
  if (state.sheet.rows.length === 0)
    state.sheet.rows.push(emptyRow());
  showFormFields();
  showSheet();
  $("link-note").textContent = link.problems.join(" ");
  bindForm();
  bindSheet();
  bindMatch();
  bindPrintCopies();
  // The module loads while the user types.
  host.loadModule().catch(() => {});
  showPrinted(link.args !== null ? "form" : "sheet");
  const runs = [];
  if (link.args !== null)
    runs.push(runLink(link.args, link.typedUnits));
  if (state.sheet.rows.some((row) => !rowIsEmpty(row)))
    runs.push(computeSheet({ fromLink: true }));
  await Promise.all(runs);
}

pistfitTest.ready = start();
