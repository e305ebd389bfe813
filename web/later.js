// Everything of the page but the form's first answer, which main.js loads
// after it: the sheet's rows and settings, the match, the engines kept,
// the exports and printing, the measuring methods, side by side as main.js has the others.
import { showRows, computeRows, computeRow, showSummary, showFixAll, bindRows } from "./ui/rows.js";
import { showSettings, showSettingNotes, bindSettings } from "./ui/settings.js";
import { showMatchFields, forgetMatchNotes, bindMatch } from "./ui/match.js";
import { bindExports } from "./ui/export.js";
import { bindPrintCopies } from "./ui/print.js";
import { showEngines, bindEngines } from "./ui/engines.js";
import { bindEntry } from "./ui/entry.js";
import { bindDevices } from "./ui/devices.js";
import { showMethods, bindMethods } from "./ui/methods.js";
import { $ } from "./widgets/dom.js";

export { computeRow, forgetMatchNotes, showEngines };

// The notes on the header's fields, and the summary, which carries the
// temperatures' warnings.
export function showNotes() {
  showSettingNotes();
  showFixAll();
  return showSummary();
}

// The parts shown from the state, as at start.
export function showLater() {
  showSettings();
  showRows();
  showMatchFields();
  showMethods();
}

export function computeSheet() {
  showSettingNotes();
  return computeRows();
}

// The parts wired and shown; the fields that waited for them (inert till
// now, so that nothing is typed where no one listens) open for typing.
export function startLater() {
  bindRows();
  bindSettings();
  bindEntry();
  bindDevices();
  bindMatch();
  bindExports();
  bindPrintCopies();
  bindEngines();
  bindMethods();
  showLater();
  showEngines();
  for (const id of ["engines-panel", "sheet-form", "match-section"])
    $(id).inert = false;
}
