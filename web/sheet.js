// The build sheet: one row per cylinder under its own label, its engine
// header, each row run as it is typed, rows added and removed, the fixes,
// and the CSV. A row shows, prints and exports only the outcome of the
// values, units and band it holds now.
import { DIMENSIONS, UNITS, VERDICTS, HEADER_FIELDS, SHEET_ROWS_MAX, READING_HEIGHTS, READING_DIRECTIONS, FIT_RULES, readingKey } from "./facts.js";
import { $, fixButton, showRefusedLines } from "./dom.js";
import { state, emptyRow, rowIsEmpty, readingsGiven, bandOrNull, checkedUnit, nextCylinderLabel, rememberUnits, changed } from "./state.js";
import { commandLine } from "./args.js";
import { valueAlone, valueInUnit, partialReading, statusMeaning, quoted, endSentence } from "./words.js";
import { calculate } from "./outcome.js";
import { measureBore, limitsProblemOf, TAPER_DEFINITION, OUT_OF_ROUND_DEFINITION } from "./readings.js";
import { engineSummary, temperatureWarning } from "./summary.js";
import { readGrades, gradeFits, gradesWords, boreToSizes } from "./grades.js";
import { usableBand } from "./outcome.js";
import { sheetCsv, csvFileName } from "./csv.js";
import { clearVerdict, showVerdict } from "./form.js";
import { offerUndo, forgetUndo } from "./undo.js";
import { showPrinted, refreshPrintCopies } from "./printcopy.js";
import { pistfitTest } from "./testhook.js";

const sheetBody = () => $("sheet").tBodies[0];
const rowElement = (row) => sheetBody().rows[state.sheet.rows.indexOf(row)] || null;

// What a row's outcome was run from: its values and readings, the units,
// the band, the limits and the rule of the fitting reading.
const runKey = (row) => JSON.stringify([DIMENSIONS.map(({ name }) => row[name]), row.readings, state.sheet.units,
  state.band, state.sheet.limits, state.sheet.fitRule, state.sheet.grades, state.sheet.boreTo]);


// The row's outcome when it is the run of what the row holds now, else null.
export const currentOutcome = (row) => row.outcome !== null && row.outcomeKey === runKey(row) ? row.outcome : null;

// An edit of the sheet by the user: the undo is forgotten, the sheet is
// what prints, and the change is kept.
function edited(how) {
  forgetUndo();
  showPrinted("sheet");
  changed(how);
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

function rowElementOf(row) {
  const element = $("sheet-row").content.firstElementChild.cloneNode(true);
  const label = element.querySelector(".cylinder");
  label.value = row.cylinder;
  label.addEventListener("input", () => {
    row.cylinder = label.value;
    labelRow(element, row);
    edited({ typing: true });
  });
  for (const { name } of DIMENSIONS) {
    const input = element.querySelector(`input[name="${name}"]`);
    input.value = row[name];
    // A field emptied by a script fires only "change".
    for (const type of ["input", "change"])
      input.addEventListener(type, () => {
        if (row[name] === input.value)
          return;
        row[name] = input.value;
        edited({ typing: type === "input" });
        computeRow(row);
      });
  }
  for (const input of element.querySelectorAll('input[name="reading"]')) {
    const key = readingKey(input.dataset.height, input.dataset.direction);
    input.value = row.readings[key];
    for (const type of ["input", "change"])
      input.addEventListener(type, () => {
        if (row.readings[key] === input.value)
          return;
        row.readings[key] = input.value;
        showReadingsCount(element, row);
        edited({ typing: type === "input" });
        computeRow(row);
      });
  }
  showReadingsCount(element, row);
  for (const [name, selector] of [["pistonId", ".piston-id"], ["note", ".row-note"]]) {
    const input = element.querySelector(selector);
    input.value = row[name];
    input.addEventListener("input", () => {
      row[name] = input.value;
      edited({ typing: true });
    });
  }
  element.querySelector(".remove-cylinder").addEventListener("click", () => removeRow(row));
  element.querySelector(".move-up").addEventListener("click", () => moveUp(row));
  element.querySelector(".move-up").disabled = state.sheet.rows[0] === row;
  labelRow(element, row);
  return element;
}

// The sheet's rows in the table, drawn again from the state.
function showSheetRows() {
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
  state.sheet.rows.push(emptyRow(nextCylinderLabel(state.sheet.rows)));
  showSheetRows();
  sheetBody().lastElementChild.querySelector(`input[name="${DIMENSIONS[0].name}"]`).focus();
  edited();
}

// The row changes places with the one above it, its label and outcome
// with it.
function moveUp(row) {
  const rows = state.sheet.rows;
  const index = rows.indexOf(row);
  if (index <= 0)
    return;
  [rows[index - 1], rows[index]] = [row, rows[index - 1]];
  showSheetRows();
  const moved = sheetBody().rows[index - 1];
  (index - 1 > 0 ? moved.querySelector(".move-up") : moved.querySelector(".remove-cylinder")).focus();
  edited();
}

// An action that drops or replaces what was typed: the undo is offered
// first, then the sheet is drawn and run again and the change kept.
export function replaceTyped(undoWords, change) {
  offerUndo(undoWords);
  change();
  showSheet();
  showPrinted("sheet");
  changed();
  return computeSheet();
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

// Clears the rows, the header and the band; the undo brings all back.
function clearSheet() {
  replaceTyped("Undo the clear", () => {
    state.sheet.rows = [emptyRow("1")];
    for (const { name } of HEADER_FIELDS)
      state.sheet.header[name] = "";
    state.band.min = "";
    state.band.max = "";
  });
  $("sheet-limit").textContent = "The sheet was cleared.";
  $("sheet-undo").focus();
}

export function showSheet() {
  for (const { name, id } of HEADER_FIELDS)
    $(id).value = state.sheet.header[name];
  for (const { name } of DIMENSIONS)
    $("sheet-" + name + "-unit").value = state.sheet.units[name];
  showSettings();
  showSheetRows();
}

// The engine's settings of the sheet, each field by the part of the state
// it shows: [id, part, name].
const SETTING_FIELDS = [
  ["fit-rule", null, "fitRule"], ["temperature-unit", null, "temperatureUnit"],
  ["taper-max", "limits", "taper"], ["out-of-round-max", "limits", "outOfRound"], ["limits-unit", "limits", "unit"],
  ["grades", "grades", "text"], ["grades-unit", "grades", "unit"],
  ["target-clearance", "boreTo", "target"], ["hone-allowance", "boreTo", "allowance"],
];
const settingOf = (part, name) => part === null ? state.sheet[name] : state.sheet[part][name];

// A fieldset of settings none of which is given prints not at all.
function markUnusedSettings() {
  const { limits, grades, boreTo, fitRule } = state.sheet;
  $("limits-problem").closest("fieldset").classList.toggle("unused",
    limits.taper === "" && limits.outOfRound === "" && fitRule === FIT_RULES[0].rule);
  $("bore-to-problem").closest("fieldset").classList.toggle("unused",
    grades.text === "" && boreTo.target === "" && boreTo.allowance === "");
  $("temperature-unit-field").classList.toggle("unused",
    state.sheet.header.temperatureBlock === "" && state.sheet.header.temperaturePistons === "");
}

function showSettings() {
  markUnusedSettings();
  for (const [id, part, name] of SETTING_FIELDS)
    $(id).value = settingOf(part, name);
  $("reading-definitions").textContent = TAPER_DEFINITION + " " + OUT_OF_ROUND_DEFINITION;
  $("limits-problem").textContent = limitsProblemOf(state.sheet.limits);
}

// A setting that changes what the rows' runs are runs them all again.
function bindSettings() {
  for (const [id, part, name] of SETTING_FIELDS)
    for (const type of ["input", "change"])
      $(id).addEventListener(type, () => {
        if (settingOf(part, name) === $(id).value)
          return;
        if (part !== null && name === "unit")
          state.sheet[part].unit = checkedUnit($(id).value, state.sheet[part].unit);
        else if (part === null)
          state.sheet[name] = $(id).value;
        else
          state.sheet[part][name] = $(id).value;
        $("limits-problem").textContent = limitsProblemOf(state.sheet.limits);
        markUnusedSettings();
        edited({ typing: type === "input" && $(id).tagName === "INPUT" });
        computeSheet();
      });
}

// --- The fixes. --------------------------------------------------------------------

// Each value of the row that a plain edit of its text fixes, with the fix.
function rowFixes(row) {
  const outcome = currentOutcome(row);
  return (outcome && outcome.inputs || []).map((input) => ({ input, reading: partialReading(input) }))
    .filter(({ reading }) => reading !== null && reading.fix !== null)
    .map(({ input, reading }) => ({ name: input.name, fix: reading.fix }));
}

function useFixes(undoWords, fixes) {
  return replaceTyped(undoWords, () => {
    for (const { row, name, fix } of fixes)
      row[name] = fix;
  });
}

function showFixAll() {
  const fixes = state.sheet.rows.flatMap(rowFixes);
  $("sheet-fix-all").hidden = fixes.length === 0;
}

function fixAll() {
  const fixes = state.sheet.rows.flatMap((row) => rowFixes(row).map((fix) => ({ row, ...fix })));
  if (fixes.length > 0)
    useFixes(fixes.length === 1 ? "Undo the fix" : "Undo the " + fixes.length + " fixes", fixes);
}

// --- A row's outcome. -----------------------------------------------------------

function clearRowOutcome(element) {
  for (const selector of [".computed", ".row-warning", ".command", ".report", ".message", ".status",
    ".status-meaning", ".computed-value", ".value-note", ".taper", ".out-of-round", ".fit-reading", ".grades",
    ".hone-to", ".bore-to"])
    for (const part of element.querySelectorAll(selector))
      part.replaceChildren();
  for (const part of element.querySelectorAll(".taper, .out-of-round"))
    part.removeAttribute("data-verdict");
  clearVerdict(element.querySelector(".verdict"));
  element.querySelector(".verdict").removeAttribute("title");
  element.classList.remove("unsure", "failed");
}

// The readings' summary says how many are given, so that a closed row
// shows that it has them.
function showReadingsCount(element, row) {
  const count = Object.values(row.readings).filter((text) => text !== "").length;
  element.querySelector(".readings summary").textContent = "Bore readings" + (count > 0 ? " (" + count + " of 6)" : "");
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
  const words = geometry === null ? [] : [geometry.fittingWords, ...geometry.refused.map(({ words }) => words)];
  if (geometry !== null && geometry.fitting !== null && row.bore !== "")
    words.push("The bore field's " + row.bore + " is not used.");
  element.querySelector(".fit-reading").textContent = words.filter((w) => w).join(" ");
  for (const input of element.querySelectorAll('input[name="reading"]')) {
    const key = readingKey(input.dataset.height, input.dataset.direction);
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

function showRowOutcome(element, row, outcome) {
  clearRowOutcome(element);
  const { result, described } = outcome;
  element.querySelector(".computed").textContent = [described.sentence, described.why].filter((t) => t).join(" ");
  element.querySelector(".row-warning").textContent = outcome.warning ? "⚠ " + outcome.warning : "";
  const verdict = element.querySelector(".verdict");
  showVerdict(verdict, outcome);
  if (outcome.verdict !== null) {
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

const runsUnderWay = new Set();

// Runs the row as it stands; what it showed goes at once. A run whose row
// has changed while it ran is dropped: the change started its own.
function computeRow(row) {
  row.outcome = null;
  row.outcomeKey = null;
  const element = rowElement(row);
  if (element !== null)
    clearRowOutcome(element);
  showFixAll();
  if (rowIsEmpty(row))
    return Promise.resolve();
  const key = runKey(row);
  const units = { ...state.sheet.units };
  const running = rowOutcome(row, units).then((outcome) => {
    runsUnderWay.delete(running);
    if (runKey(row) !== key || !state.sheet.rows.includes(row))
      return;
    row.outcome = outcome;
    row.outcomeKey = key;
    const shown = rowElement(row);
    if (shown !== null)
      showRowOutcome(shown, row, outcome);
    showFixAll();
    showSummary();
  });
  runsUnderWay.add(running);
  return running;
}

// The figures beside a row's run read values with the program's reader,
// which fails when the module cannot be loaded: the row's run then says
// so, and the figures are left out rather than stopping the sheet.
const orNothing = (promise) => promise.catch(() => null);

// A row's runs: its readings measured, the fitting reading (or the bore
// field) as the bore, and the row's run.
async function rowOutcome(row, units) {
  const geometry = readingsGiven(row) ?
    await orNothing(measureBore({ ...row.readings }, units.bore, state.sheet.fitRule, { ...state.sheet.limits })) : null;
  const bore = geometry !== null && geometry.fitting !== null ? geometry.fitting.text : row.bore;
  const entries = DIMENSIONS.map(({ name }) => ({ name, text: name === "bore" ? bore : row[name], unit: units[name] }));
  const outcome = await calculate(entries, units, { ...state.band });
  const grades = await orNothing(rowGrades(bore, units.bore));
  const sizes = await orNothing(rowBoreTo(row, units.piston));
  return { ...outcome, geometry, grades, sizes };
}

// The grades as read, once for each text and unit.
let gradesRead = { key: null, read: null };
function sheetGrades() {
  const key = JSON.stringify(state.sheet.grades);
  if (gradesRead.key !== key) {
    const read = readGrades(state.sheet.grades.text, state.sheet.grades.unit);
    gradesRead = { key, read };
    // A reading that failed is not kept: the next run tries again.
    read.catch(() => {
      if (gradesRead.read === read)
        gradesRead = { key: null, read: null };
    });
  }
  return gradesRead.read;
}

// Which grades fit the row's bore: none without grades, a band or a bore.
async function rowGrades(bore, unit) {
  const band = usableBand(state.band);
  if (state.sheet.grades.text.trim() === "" || band === null || bore === "")
    return null;
  const { grades } = await sheetGrades();
  return grades.length === 0 ? null : gradeFits({ text: bore, unit }, grades, state.sheet.grades.unit, band);
}

// The machinist's sizes for the row's piston, given a target clearance.
async function rowBoreTo(row, unit) {
  const { target, allowance } = state.sheet.boreTo;
  if (row.piston === "" || target === "")
    return null;
  const bandUnit = state.band.unit;
  return boreToSizes({ text: row.piston, unit }, { text: target, unit: bandUnit }, { text: allowance, unit: bandUnit });
}

// The refused lines of the grades, each with its fix.
async function showGradeProblems() {
  const read = await orNothing(sheetGrades());
  const refused = read === null ? [] : read.refused;
  showRefusedLines($("grades-problems"), refused, ({ line }) => "line " + line + " of the grades", ({ line, fix }) => {
    const lines = state.sheet.grades.text.split(/\r?\n/);
    lines[line - 1] = fix;
    replaceTyped("Undo the fix of line " + line + " of the grades", () => {
      state.sheet.grades.text = lines.join("\n");
    });
  });
}

function showBoreToSizes(element, outcome) {
  const { sizes, grades } = outcome;
  element.querySelector(".grades").textContent = grades === null ? "" : gradesWords(grades);
  const unit = state.sheet.units.bore;
  element.querySelector(".hone-to").textContent = sizes === null ? "" : sizes.honeTo === null ? sizes.problem :
    "Hone to " + endSentence(valueInUnit(sizes.honeTo, unit));
  element.querySelector(".bore-to").textContent = sizes === null || sizes.boreTo === null ? "" :
    "Bore to " + endSentence(valueInUnit(sizes.boreTo, unit));
}

export async function computeSheet() {
  $("bore-to-unit").textContent = "in the band's unit, " + UNITS[state.band.unit].short;
  showTemperatureNotes();
  showGradeProblems();
  await Promise.all(state.sheet.rows.map(computeRow));
  await showSummary();
  pistfitTest.sheetDoneAt = performance.now();
}

// The engine's summary over the rows' current outcomes; only the last
// one asked for is shown.
let summaryTicket = 0;
async function showSummary() {
  const ticket = ++summaryTicket;
  const rows = state.sheet.rows.map(currentOutcome).filter((outcome) => outcome !== null).map((outcome) => ({
    bore: outcome.values && outcome.described.tone !== "failed" ? outcome.values.bore : null,
    clearance: outcome.values && outcome.described.tone !== "failed" ? outcome.values.clearance : null,
    verdict: outcome.verdict,
    taper: outcome.geometry ? outcome.geometry.taper : null,
    outOfRound: outcome.geometry ? outcome.geometry.outOfRound : null,
  }));
  const summary = rows.length === 0 ? null : await orNothing(engineSummary(rows, state.sheet.units.clearance));
  if (ticket !== summaryTicket)
    return;
  $("summary").replaceChildren(...(summary === null ? [] : summary.words.map((words) =>
    Object.assign(document.createElement("p"), { textContent: words }))));
}

// The warnings on the temperatures the parts were measured at.
let temperatureTicket = 0;
async function showTemperatureNotes() {
  const ticket = ++temperatureTicket;
  const unit = state.sheet.temperatureUnit;
  const words = [];
  for (const [name, what] of [["temperatureBlock", "The block: "], ["temperaturePistons", "The pistons: "]]) {
    const warning = await orNothing(temperatureWarning(state.sheet.header[name], unit));
    if (warning)
      words.push(what + warning);
  }
  if (ticket === temperatureTicket)
    $("temperature-note").textContent = words.join(" ");
}

// Resolves once no run of the sheet is under way.
async function sheetSettled() {
  while (runsUnderWay.size > 0)
    await Promise.all([...runsUnderWay]);
}

// --- The machinist's card. -------------------------------------------------------------

// The bore-to card: the engine, and for each cylinder with a piston its
// label, piston ID, bore-to and hone-to sizes, with the target and the
// allowance they were found from. Printed alone, on a page of its own.
function boreToCard() {
  const sheet = state.sheet;
  const unit = sheet.units.bore;
  const bandUnit = UNITS[state.band.unit].short;
  const cell = (tag, text) => Object.assign(document.createElement(tag), { textContent: text });
  const rows = sheet.rows.map((row) => ({ row, outcome: currentOutcome(row) }))
    .filter(({ outcome }) => outcome !== null && outcome.sizes !== null && outcome.sizes.honeTo !== null);
  const table = document.createElement("table");
  const head = document.createElement("tr");
  head.append(...["Cylinder", "Piston ID", "Bore to", "Hone to"].map((title) => cell("th", title)));
  table.append(head, ...rows.map(({ row, outcome }) => {
    const line = document.createElement("tr");
    line.append(cell("td", row.cylinder), cell("td", row.pistonId),
      cell("td", outcome.sizes.boreTo === null ? "" : valueInUnit(outcome.sizes.boreTo, unit)),
      cell("td", valueInUnit(outcome.sizes.honeTo, unit)));
    return line;
  }));
  const { target, allowance } = sheet.boreTo;
  $("bore-to-card").replaceChildren(
    cell("h2", "Bore-to card: " + (sheet.header.engine || "engine without a name")),
    cell("p", [sheet.header.date, sheet.header.measuredBy].filter((t) => t).join(", ")),
    table,
    cell("p", "Hone to: the piston plus the target clearance of " + target + " " + bandUnit + ". Bore to: the hone-to " +
      "size less the honing allowance of " + (allowance || "0") + " " + bandUnit + "."),
    cell("p", rows.length === 0 ? "No cylinder has a piston and a target clearance yet." : ""));
}

async function printBoreToCard() {
  await sheetSettled();
  boreToCard();
  document.body.classList.add("print-bore-to");
  window.addEventListener("afterprint", () => document.body.classList.remove("print-bore-to"), { once: true });
  window.print();
}

// --- The CSV. ------------------------------------------------------------------------

// "Top thrust": a reading's height and direction in words.
const readingTitle = ({ height, direction }) =>
  READING_HEIGHTS.find((h) => String(h.height) === String(height)).title + " " +
  READING_DIRECTIONS.find((d) => d.direction === direction).title.toLowerCase();

// The sheet as csv.js takes it.
function sheetRecord() {
  const sheet = state.sheet;
  return {
    header: { ...sheet.header },
    band: bandOrNull(state.band),
    rows: sheet.rows.map((row) => {
      const outcome = currentOutcome(row);
      return {
        cylinder: row.cylinder,
        typed: Object.fromEntries(DIMENSIONS.map(({ name }) => [name, { text: row[name], unit: sheet.units[name] }])),
        computed: outcome ? outcome.computed : null,
        values: outcome ? outcome.values : null,
        verdict: outcome ? outcome.verdict : null,
        verdictWord: outcome && outcome.verdict ? VERDICTS[outcome.verdict].word : "",
        warning: outcome ? outcome.warning : "",
        status: outcome ? outcome.result.status : null,
        message: outcome ? outcome.result.stderr : "",
        pistonId: row.pistonId,
        note: row.note,
        readings: Object.fromEntries(Object.entries(row.readings).map(([key, text]) => [key, { text, unit: sheet.units.bore }])),
        fitting: outcome && outcome.geometry && outcome.geometry.fitting ? readingTitle(outcome.geometry.fitting) : "",
        geometry: outcome ? outcome.geometry : null,
        grades: outcome && outcome.grades ? gradesWords(outcome.grades) : "",
        sizes: outcome ? outcome.sizes : null,
      };
    }),
  };
}

async function downloadCsv(style) {
  await sheetSettled();
  const blob = new Blob([sheetCsv(sheetRecord(), style)], { type: "text/csv;charset=utf-8" });
  const url = URL.createObjectURL(blob);
  const link = Object.assign(document.createElement("a"), { href: url, download: csvFileName(state.sheet.header, style) });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

export function bindSheet() {
  $("sheet-form").addEventListener("submit", (event) => {
    event.preventDefault();
    showPrinted("sheet");
    changed();
    computeSheet();
  });
  $("add-cylinder").addEventListener("click", addRow);
  bindSettings();
  $("bore-to-print").addEventListener("click", printBoreToCard);
  $("sheet-clear").addEventListener("click", clearSheet);
  $("sheet-fix-all").addEventListener("click", fixAll);
  $("sheet-csv").addEventListener("click", () => downloadCsv("point"));
  $("sheet-csv-comma").addEventListener("click", () => downloadCsv("comma"));
  for (const { name } of DIMENSIONS)
    $("sheet-" + name + "-unit").addEventListener("change", () => {
      state.sheet.units[name] = checkedUnit($("sheet-" + name + "-unit").value, state.sheet.units[name]);
      rememberUnits();
      edited();
      computeSheet();
    });
  for (const { name, id } of HEADER_FIELDS)
    for (const type of ["input", "change"])
      $(id).addEventListener(type, () => {
        if (state.sheet.header[name] === $(id).value)
          return;
        state.sheet.header[name] = $(id).value;
        edited({ typing: type === "input" });
        markUnusedSettings();
        showTemperatureNotes();
      });
}
