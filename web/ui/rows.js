// The build sheet's rows: one per cylinder under its own label, each run
// as it is typed, added, moved, removed and cleared, with the fixes and the
// engine's summary. A row shows only the outcome of the values, units and
// band it holds now.
import { DIMENSIONS, VERDICTS, SHEET_ROWS_MAX, READING_KEYS, DEVIATION_MODE, UNITS, readingKey } from "../logic/facts.js";
import { otherUnit } from "../logic/gauge.js";
import { changeUnit } from "../widgets/units.js";
import { $, fixButton, clearVerdict, showVerdict } from "../widgets/dom.js";
import { state, edit } from "../state.js";
import { emptyRow, rowIsEmpty, checkedUnit, nextCylinderLabel } from "../logic/record.js";
import { commandLine } from "../logic/args.js";
import { valueAlone, valueInUnit, partialReading, statusMeaning, quoted, endSentence } from "../logic/words.js";
import { gradesWords, gradesWithFixes } from "../logic/grades.js";
import { runKey, currentOutcome as outcomeOf, rowOutcome, sheetSummary, sheetGrades, orNothing } from "../logic/sheetruns.js";
import { fieldProblems, putFieldText } from "../logic/fields.js";
import { showPrinted, refreshPrintCopies } from "../widgets/print.js";
import { pistfitTest } from "../testhook.js";

const sheetBody = () => $("sheet").tBodies[0];
const rowElement = (row) => sheetBody().rows[state.sheet.rows.indexOf(row)] || null;
const currentOutcome = (row) => outcomeOf(row, state.sheet, state.band);

// An edit of the sheet: the sheet is what prints.
function sheetEdit(change, how) {
  edit(change, how);
  showPrinted("sheet");
}

// --- The rows. -----------------------------------------------------------------

function labelRow(element, row) {
  element.querySelector(".cylinder").setAttribute("aria-label", "Cylinder label");
  for (const { name, title } of DIMENSIONS)
    element.querySelector(`input[name="${name}"]`).setAttribute("aria-label", title + ", cylinder " + row.cylinder);
  for (const [selector, words] of [[".remove-cylinder", "Remove cylinder "], [".move-up", "Move up cylinder "]]) {
    const button = element.querySelector(selector);
    button.setAttribute("aria-label", words + row.cylinder);
    button.title = words + row.cylinder;
  }
}

// A text field of the row, its edits into the row's `set`; a value's or a
// reading's edit runs the row again, and listens to "change" too, since a
// field emptied by a script fires only that.
function bindRowField(input, text, set, reruns = []) {
  for (const type of reruns.length > 0 ? ["input", "change"] : ["input"])
    input.addEventListener(type, () => {
      if (text() === input.value)
        return;
      sheetEdit(() => set(input.value), { reruns, typing: type === "input" });
    });
}

function rowElementOf(row) {
  const element = $("sheet-row").content.firstElementChild.cloneNode(true);
  const label = element.querySelector(".cylinder");
  label.value = row.cylinder;
  bindRowField(label, () => row.cylinder, (text) => {
    row.cylinder = text;
    labelRow(element, row);
  });
  for (const { name } of DIMENSIONS) {
    const input = element.querySelector(`input[name="${name}"]`);
    input.value = row[name];
    bindRowField(input, () => row[name], (text) => {
      row[name] = text;
    }, [row]);
  }
  for (const input of element.querySelectorAll('input[name="reading"]')) {
    const key = readingKey(input.dataset.height, input.dataset.direction);
    input.value = row.readings[key];
    input.inputMode = readingKeys();
    bindRowField(input, () => row.readings[key], (text) => {
      row.readings[key] = text;
      showReadingsCount(element, row);
    }, [row]);
  }
  showReadingsCount(element, row);
  for (const [name, selector] of [["pistonId", ".piston-id"], ["note", ".row-note"]]) {
    const input = element.querySelector(selector);
    input.value = row[name];
    bindRowField(input, () => row[name], (text) => {
      row[name] = text;
    });
  }
  element.querySelector(".remove-cylinder").addEventListener("click", () => removeRow(row));
  element.querySelector(".move-up").addEventListener("click", () => moveUp(row));
  element.querySelector(".move-up").disabled = state.sheet.rows[0] === row;
  labelRow(element, row);
  return element;
}

// The sheet's rows in the table, drawn again from the state.
export function showRows() {
  for (const { name } of DIMENSIONS)
    $("sheet-" + name + "-unit").value = state.sheet.units[name];
  sheetBody().replaceChildren(...state.sheet.rows.map((row) => {
    const element = rowElementOf(row);
    const outcome = currentOutcome(row);
    if (outcome !== null)
      showRowOutcome(element, row, outcome);
    return element;
  }));
  showSheetLimit();
  showFixAll();
  refreshPrintCopies();
}

function showSheetLimit(words) {
  const full = state.sheet.rows.length >= SHEET_ROWS_MAX;
  $("add-cylinder").disabled = full;
  $("sheet-limit").textContent = words || (full ? "The sheet is full: it holds " + SHEET_ROWS_MAX +
    " cylinders, the most an engine has here. Remove one to add another." : "");
}

function addRow() {
  if (state.sheet.rows.length >= SHEET_ROWS_MAX) {
    showSheetLimit();
    return;
  }
  sheetEdit(() => state.sheet.rows.push(emptyRow(nextCylinderLabel(state.sheet.rows))));
  showRows();
  sheetBody().lastElementChild.querySelector(`input[name="${DIMENSIONS[0].name}"]`).focus();
}

// The row changes places with the one above it, its label and outcome
// with it.
function moveUp(row) {
  const rows = state.sheet.rows;
  const index = rows.indexOf(row);
  if (index <= 0)
    return;
  sheetEdit(() => {
    [rows[index - 1], rows[index]] = [row, rows[index - 1]];
  });
  showRows();
  const moved = sheetBody().rows[index - 1];
  (index - 1 > 0 ? moved.querySelector(".move-up") : moved.querySelector(".remove-cylinder")).focus();
}

// An action that drops or replaces what was typed: undoable, and the whole
// engine is drawn and run again (main.js).
export function replaceTyped(undoWords, change, reruns = ["sheet"]) {
  sheetEdit(change, { kind: "replaced", undoWords, reruns });
}

function removeRow(row) {
  const index = state.sheet.rows.indexOf(row);
  replaceTyped("Undo the removal of cylinder " + row.cylinder, () => {
    state.sheet.rows.splice(index, 1);
    if (state.sheet.rows.length === 0)
      state.sheet.rows.push(emptyRow("1"));
  });
  const rows = sheetBody().rows;
  const next = rows[Math.min(index, rows.length - 1)];
  (next ? next.querySelector(".remove-cylinder") : $("add-cylinder")).focus();
}

// Clears the rows only: the engine's header, band, limits and settings
// stay. The undo brings the rows back, after a reload too.
function clearSheet() {
  replaceTyped("Undo the clear", () => {
    state.sheet.rows = [emptyRow("1")];
  });
  $("sheet-limit").textContent = "The rows were cleared; the engine's header, band and settings stay.";
  $("sheet-undo").focus();
}

// --- The fixes. --------------------------------------------------------------------

// Each value and reading of the row that a plain edit of its text fixes,
// with the fix; a reading's has its key.
function rowFixes(row) {
  const outcome = currentOutcome(row);
  if (outcome === null)
    return [];
  const values = (outcome.inputs || []).map((input) => ({ input, reading: partialReading(input) }))
    .filter(({ reading }) => reading !== null && reading.fix !== null)
    .map(({ input, reading }) => ({ name: input.name, fix: reading.fix }));
  const readings = outcome.geometry === null ? [] : outcome.geometry.refused.filter(({ fix }) => fix !== null)
    .map(({ key, fix }) => ({ name: "reading", key, fix }));
  return [...values, ...readings];
}

const putRowFix = ({ row, name, key, fix }) => {
  if (name === "reading")
    row.readings[key] = fix;
  else
    row[name] = fix;
};

function useFixes(undoWords, fixes) {
  replaceTyped(undoWords, () => fixes.forEach(putRowFix));
}

// The settings' values that a plain edit fixes: the band, the limits, the
// machinist's target and allowance, the temperatures; and the grades'
// lines.
async function settingFixes() {
  const problems = await orNothing(fieldProblems(state));
  const grades = await orNothing(sheetGrades(state.sheet.grades));
  return { fields: (problems || []).filter(({ fix }) => fix !== null),
    grades: (grades === null ? [] : grades.refused).filter(({ fix }) => fix !== null) };
}

let fixAllTicket = 0;
export async function showFixAll() {
  const ticket = ++fixAllTicket;
  const { fields, grades } = await settingFixes();
  const fixes = state.sheet.rows.flatMap(rowFixes).length + fields.length + grades.length;
  if (ticket === fixAllTicket)
    $("sheet-fix-all").hidden = fixes === 0;
}

async function fixAll() {
  const fixes = state.sheet.rows.flatMap((row) => rowFixes(row).map((fix) => ({ row, ...fix })));
  const { fields, grades } = await settingFixes();
  const count = fixes.length + fields.length + grades.length;
  if (count === 0)
    return;
  replaceTyped(count === 1 ? "Undo the fix" : "Undo the " + count + " fixes", () => {
    fixes.forEach(putRowFix);
    for (const { field, fix } of fields)
      putFieldText(state, field, fix);
    if (grades.length > 0)
      state.sheet.grades.text = gradesWithFixes(state.sheet.grades.text, grades);
  }, ["form", "sheet"]);
}

// --- A row's outcome. -----------------------------------------------------------

function clearRowOutcome(element) {
  for (const selector of [".computed", ".row-warning", ".command", ".report", ".message", ".status",
    ".status-meaning", ".computed-value", ".value-note", ".taper", ".out-of-round", ".fit-reading", ".grades",
    ".hone-to", ".bore-to", ".size-check", ".machine-first", ".revolution-warning", ".reading-size"])
    for (const part of element.querySelectorAll(selector))
      part.replaceChildren();
  for (const part of element.querySelectorAll(".taper, .out-of-round, .machine-first"))
    part.removeAttribute("data-verdict");
  clearVerdict(element.querySelector(".verdict"));
  element.querySelector(".verdict").removeAttribute("title");
  element.querySelector('input[name="bore"]').removeAttribute("aria-invalid");
  element.classList.remove("unsure", "failed");
}

// A deviation needs a minus sign, which some phones' decimal keypads lack.
const readingKeys = () => state.sheet.readingMode === DEVIATION_MODE ? "text" : "decimal";

// The readings' summary says how many are given, so that a closed row
// shows that it has them, and how many of those the program read.
function showReadingsCount(element, row, geometry = null) {
  const count = Object.values(row.readings).filter((text) => text !== "").length;
  const refused = geometry === null ? 0 : geometry.refused.length;
  const read = refused > 0 ? " given, " + (count - refused) + " read" : "";
  element.querySelector(".readings summary").textContent = "Bore readings" +
    (count > 0 ? " (" + count + " of 6" + read + ")" : "");
  const details = element.querySelector(".readings");
  if (count > 0 && !details.open && !details.dataset.shown) {
    details.open = true;
    details.dataset.shown = "yes";
  }
}

// The bore's taper, out-of-round and the reading the piston is fitted to.
function showGeometry(element, row, geometry) {
  for (const [selector, part] of [[".taper", "taper"], [".out-of-round", "outOfRound"]]) {
    const shown = element.querySelector(selector);
    const figure = geometry === null ? null : geometry[part];
    shown.textContent = figure === null ? "" : figure.words;
    if (figure !== null && figure.verdict !== null)
      shown.dataset.verdict = figure.verdict;
    else
      shown.removeAttribute("data-verdict");
  }
  const words = geometry === null ? [] : [geometry.fittingWords];
  if (geometry !== null && geometry.fitting !== null && row.bore !== "")
    words.push("The bore field's " + row.bore + " is not used.");
  const fitReading = element.querySelector(".fit-reading");
  fitReading.textContent = words.filter((w) => w).join(" ");
  for (const refusal of geometry === null ? [] : geometry.refused) {
    fitReading.append(" " + refusal.words);
    if (refusal.fix !== null)
      fitReading.append(" ", fixButton(refusal.fix, "the " + refusal.direction + " reading at height " +
        refusal.height + " of cylinder " + row.cylinder, () => useFixes("Undo the fix of cylinder " + row.cylinder +
        "'s reading (back to " + quoted(refusal.text) + ")", [{ row, name: "reading", key: refusal.key, fix: refusal.fix }])));
  }
  showReadingsCount(element, row, geometry);
  element.querySelector(".revolution-warning").replaceChildren(...(geometry === null ? [] :
    (geometry.revolutions || []).map((words) => Object.assign(document.createElement("span"), { textContent: words + " " }))));
  // Under each deviation, the size its run printed, in the bore's unit.
  const sizes = new Map(geometry === null ? [] :
    geometry.given.filter(({ deviation }) => deviation !== undefined).map(({ key, text }) => [key, text]));
  for (const input of element.querySelectorAll('input[name="reading"]')) {
    const key = readingKey(input.dataset.height, input.dataset.direction);
    input.inputMode = readingKeys();
    input.closest(".reading-cell").querySelector(".reading-size").textContent = sizes.get(key) || "";
    const refused = geometry !== null && geometry.refused.some((r) => r.key === key);
    if (refused)
      input.setAttribute("aria-invalid", "true");
    else
      input.removeAttribute("aria-invalid");
  }
}

function showComputedValue(element, outcome) {
  const { values, computed, described } = outcome;
  if (values === null || computed === null || described.tone === "failed")
    return;
  const cell = element.querySelector(`[data-dimension="${computed}"] .computed-value`);
  const value = Object.assign(document.createElement("span"), {
    className: "value", textContent: valueAlone(values[computed], state.sheet.units[computed]),
  });
  const mark = Object.assign(document.createElement("span"), { className: "computed-mark", textContent: "computed" });
  cell.append(value, " ", mark);
}

// Beside each value read in part, what was read; and its fix, where a
// plain edit of the text is one.
function showReadings(element, row, outcome) {
  for (const input of outcome.inputs || []) {
    const reading = partialReading(input);
    if (reading === null)
      continue;
    const note = element.querySelector(`[data-dimension="${input.name}"] .value-note`);
    note.textContent = reading.taken === null ? "no number" : "read as " + reading.taken;
    if (reading.fix === null)
      continue;
    note.append(" ", fixButton(reading.fix, "the " + input.name + " of cylinder " + row.cylinder, () =>
      useFixes("Undo the fix of cylinder " + row.cylinder + "'s " + input.name + " (back to " + quoted(input.text) + ")",
        [{ row, name: input.name, fix: reading.fix }])));
  }
}

function showBoreToSizes(element, outcome) {
  const { sizes, grades } = outcome;
  element.querySelector(".grades").textContent = grades === null ? "" : gradesWords(grades);
  const unit = state.sheet.units.bore;
  element.querySelector(".hone-to").textContent = sizes === null ? "" : sizes.honeTo === null ? sizes.problem :
    "Hone to " + endSentence(valueInUnit(sizes.honeTo, unit));
  element.querySelector(".bore-to").textContent = sizes === null || sizes.boreTo === null ? "" :
    "Bore to " + endSentence(valueInUnit(sizes.boreTo, unit));
  const check = element.querySelector(".size-check");
  check.textContent = outcome.sizesCheck.words;
  if (outcome.sizesCheck.words !== "")
    check.dataset.verdict = "over";
  else
    check.removeAttribute("data-verdict");
}

function showRowOutcome(element, row, outcome) {
  clearRowOutcome(element);
  const { result, described } = outcome;
  element.querySelector(".computed").textContent = [described.sentence, described.why].filter((t) => t).join(" ");
  element.querySelector(".row-warning").textContent = [outcome.mixUp, outcome.warning].filter((words) => words)
    .map((words) => "⚠ " + words).join(" ");
  if (outcome.mixUp) {
    element.querySelector('input[name="bore"]').setAttribute("aria-invalid", "true");
    element.querySelector('[data-dimension="bore"] .value-note').textContent = "not used: likely " +
      UNITS[otherUnit(state.sheet.units.bore)].many;
  }
  const machineFirst = element.querySelector(".machine-first");
  machineFirst.textContent = outcome.machineFirst;
  if (outcome.machineFirst !== "")
    machineFirst.dataset.verdict = "over";
  const verdict = element.querySelector(".verdict");
  showVerdict(verdict, outcome);
  if (outcome.heldVerdict !== "") {
    verdict.removeAttribute("data-verdict");
    verdict.textContent = outcome.heldVerdict;
  } else if (outcome.verdict !== null) {
    verdict.textContent = VERDICTS[outcome.verdict].symbol + " " + VERDICTS[outcome.verdict].word;
    verdict.title = outcome.verdictText;
  }
  element.querySelector(".command").textContent = commandLine(outcome.args || []);
  element.querySelector(".report").textContent = result.stdout;
  element.querySelector(".message").textContent = result.stderr;
  element.querySelector(".status").textContent = String(result.status);
  element.querySelector(".status-meaning").textContent = statusMeaning(result.status);
  if (described.tone !== "answer")
    element.classList.add(described.tone);
  showComputedValue(element, outcome);
  showReadings(element, row, outcome);
  showGeometry(element, row, outcome.geometry);
  showBoreToSizes(element, outcome);
}

// --- Runs. --------------------------------------------------------------------------

// Runs the row as it stands; what it showed goes at once. A run whose row
// has changed while it ran is dropped: the change started its own.
export function computeRow(row) {
  row.outcome = null;
  row.outcomeKey = null;
  const element = rowElement(row);
  if (element !== null)
    clearRowOutcome(element);
  showFixAll();
  if (rowIsEmpty(row))
    return Promise.resolve();
  const key = runKey(row, state.sheet, state.band);
  return rowOutcome(row, state.sheet, state.band).then((outcome) => {
    if (runKey(row, state.sheet, state.band) !== key || !state.sheet.rows.includes(row))
      return;
    row.outcome = outcome;
    row.outcomeKey = key;
    const shown = rowElement(row);
    if (shown !== null)
      showRowOutcome(shown, row, outcome);
    showFixAll();
    showSummary();
  });
}

export async function computeRows() {
  await Promise.all(state.sheet.rows.map(computeRow));
  await showSummary();
  pistfitTest.sheetDoneAt = performance.now();
}

// The engine's summary over the rows' current outcomes; only the last
// one asked for is shown.
let summaryTicket = 0;
export async function showSummary() {
  const ticket = ++summaryTicket;
  const summary = await sheetSummary(state.sheet, state.band);
  if (ticket !== summaryTicket)
    return;
  $("summary").replaceChildren(...(summary === null ? [] : summary.words.map((words) =>
    Object.assign(document.createElement("p"), { textContent: words }))));
}

// Every text in a column's unit, each with the edit that puts another in
// its place: the column's values, and for the bore the readings and the
// master of a dial's deviations too.
function columnTexts(name) {
  return [...state.sheet.rows.flatMap((row) => [
    { text: row[name], put: (text) => { row[name] = text; } },
    ...(name !== "bore" ? [] : READING_KEYS.map((key) =>
      ({ text: row.readings[key], put: (text) => { row.readings[key] = text; } }))),
  ]), ...(name !== "bore" ? [] : [{ text: state.sheet.master, put: (text) => { state.sheet.master = text; } }])];
}

const columnWords = (name) => "the " + name + " column" + (name !== "bore" ? "" :
  state.sheet.master === "" ? " and the bore readings" : ", the bore readings and the master");

export function bindRows() {
  // Compute: nothing typed changes, and the sheet runs again.
  $("sheet-form").addEventListener("submit", (event) => {
    event.preventDefault();
    sheetEdit(() => {}, { kind: "ran", reruns: ["sheet"] });
  });
  $("add-cylinder").addEventListener("click", addRow);
  $("sheet-clear").addEventListener("click", clearSheet);
  $("sheet-fix-all").addEventListener("click", fixAll);
  for (const { name } of DIMENSIONS) {
    const select = $("sheet-" + name + "-unit");
    select.addEventListener("change", () => changeUnit({
      select, from: state.sheet.units[name], to: checkedUnit(select.value, state.sheet.units[name]),
      current: () => columnTexts(name).map(({ text }) => text),
      what: columnWords(name),
      note: $("sheet-unit-note"),
      apply: (unit, texts, how) => sheetEdit(() => {
        state.sheet.units[name] = unit;
        columnTexts(name).forEach(({ put }, i) => put(texts[i]));
      }, { kind: how, undoWords: "Undo the change of the " + name + " column's unit", reruns: ["sheet"] }),
    }));
  }
}
