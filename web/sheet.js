// The build sheet: one row per cylinder, its engine header and band, the
// runs of every row, removing rows, clearing with an undo, and the CSV.
import { DIMENSIONS, VERDICTS, HEADER_FIELDS, SHEET_ROWS_MAX } from "./facts.js";
import { $ } from "./dom.js";
import { state, emptyRow, rowIsEmpty, bandOrNull, checkedUnit, writeAddress, rememberUnits } from "./state.js";
import { commandLine } from "./args.js";
import { valueAlone, partialReading, statusMeaning } from "./words.js";
import { calculate } from "./outcome.js";
import { sheetCsv } from "./csv.js";
import { showBandFields, bindBand, clearVerdict, showVerdict } from "./form.js";
import { showPrinted, refreshPrintCopies } from "./printcopy.js";
import { pistfitTest } from "./testhook.js";

const sheetBody = () => $("sheet").tBodies[0];
const sheetUnits = () => ({ ...state.sheet.units });

// The sheet's rows in the table, drawn again from the state.
function showSheetRows() {
  const body = sheetBody();
  body.replaceChildren();
  state.sheet.rows.forEach((row, index) => {
    const element = $("sheet-row").content.firstElementChild.cloneNode(true);
    const number = String(index + 1);
    element.querySelector(".number").textContent = number;
    for (const { name, title } of DIMENSIONS) {
      const input = element.querySelector(`input[name="${name}"]`);
      input.value = row[name];
      input.setAttribute("aria-label", title + ", cylinder " + number);
      for (const type of ["input", "change"])
        input.addEventListener(type, () => {
          row[name] = input.value;
        });
    }
    const remove = element.querySelector(".remove-cylinder");
    remove.setAttribute("aria-label", "Remove cylinder " + number);
    remove.title = "Remove cylinder " + number;
    remove.addEventListener("click", () => removeRow(index));
    body.append(element);
    if (row.outcome)
      showRowOutcome(element, row.outcome);
  });
  showSheetLimit();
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
  state.sheet.rows.push(emptyRow());
  forgetClear();
  showSheetRows();
  sheetBody().lastElementChild.querySelector("input").focus();
  writeAddress();
}

function removeRow(index) {
  state.sheet.rows.splice(index, 1);
  forgetClear();
  showSheetRows();
  const rows = sheetBody().rows;
  const next = rows[Math.min(index, rows.length - 1)];
  (next ? next.querySelector(".remove-cylinder") : $("add-cylinder")).focus();
  writeAddress();
}

// Clears the rows, the header and the band; the undo brings all back.
function clearSheet() {
  const sheet = state.sheet;
  sheet.cleared = { rows: sheet.rows, header: { ...sheet.header }, band: { ...sheet.band } };
  sheet.rows = [emptyRow()];
  for (const { name } of HEADER_FIELDS)
    sheet.header[name] = "";
  sheet.band.min = "";
  sheet.band.max = "";
  showSheet();
  $("sheet-undo").hidden = false;
  $("sheet-limit").textContent = "The sheet was cleared.";
  $("sheet-undo").focus();
  writeAddress();
}

function undoClear() {
  const sheet = state.sheet;
  if (sheet.cleared === null)
    return;
  sheet.rows = sheet.cleared.rows;
  Object.assign(sheet.header, sheet.cleared.header);
  Object.assign(sheet.band, sheet.cleared.band);
  forgetClear();
  showSheet();
  $("sheet-compute").focus();
  writeAddress();
}

export function forgetClear() {
  state.sheet.cleared = null;
  $("sheet-undo").hidden = true;
}

export function showSheet() {
  for (const { name, id } of HEADER_FIELDS)
    $(id).value = state.sheet.header[name];
  for (const { name } of DIMENSIONS)
    $("sheet-" + name + "-unit").value = state.sheet.units[name];
  showBandFields("sheet-band-", state.sheet.band);
  showSheetRows();
}

// --- A row's outcome. -----------------------------------------------------------

function clearRowOutcome(element) {
  for (const selector of [".computed", ".row-warning", ".command", ".report", ".message", ".status",
    ".status-meaning", ".computed-value", ".value-note"])
    for (const part of element.querySelectorAll(selector))
      part.replaceChildren();
  clearVerdict(element.querySelector(".verdict"));
  element.classList.remove("unsure", "failed");
}

function showRowOutcome(element, outcome) {
  clearRowOutcome(element);
  const { result, described, values, computed } = outcome;
  element.querySelector(".computed").textContent = [described.sentence, described.why].filter((t) => t).join(" ");
  element.querySelector(".row-warning").textContent = outcome.warning ? "⚠ " + outcome.warning : "";
  showVerdict(element.querySelector(".verdict"), outcome);
  if (outcome.verdict !== null)
    element.querySelector(".verdict").textContent = VERDICTS[outcome.verdict].symbol + " " +
      VERDICTS[outcome.verdict].word;
  element.querySelector(".verdict").title = outcome.verdictText;
  element.querySelector(".command").textContent = commandLine(outcome.args || []);
  element.querySelector(".report").textContent = result.stdout;
  element.querySelector(".message").textContent = result.stderr;
  element.querySelector(".status").textContent = String(result.status);
  element.querySelector(".status-meaning").textContent = statusMeaning(result.status);
  if (described.tone !== "answer")
    element.classList.add(described.tone);
  if (values !== null && computed !== null) {
    const cell = element.querySelector(`[data-dimension="${computed}"] .computed-value`);
    const value = Object.assign(document.createElement("span"), {
      className: "value", textContent: valueAlone(values[computed], state.sheet.units[computed]),
    });
    const mark = Object.assign(document.createElement("span"), { className: "computed-mark", textContent: "computed" });
    cell.append(value, " ", mark);
  }
  for (const input of outcome.inputs || []) {
    const reading = partialReading(input);
    if (reading !== null)
      element.querySelector(`[data-dimension="${input.name}"] .value-note`).textContent =
        reading.taken === null ? "no number" : "read as " + reading.taken;
  }
}

// A link's sheet runs at start without writing the address, which changes
// only when the user changes something.
export async function computeSheet({ fromLink = false } = {}) {
  if (!fromLink) {
    showPrinted("sheet");
    forgetClear();
    writeAddress();
  }
  const elements = [...sheetBody().rows];
  state.sheet.rows.forEach((row, i) => {
    row.outcome = null;
    clearRowOutcome(elements[i]);
  });
  const units = sheetUnits();
  for (const [i, row] of state.sheet.rows.entries()) {
    if (rowIsEmpty(row))
      continue;
    const entries = DIMENSIONS.map(({ name }) => ({ name, text: row[name], unit: units[name] }));
    row.outcome = await calculate(entries, units, state.sheet.band);
    showRowOutcome(elements[i], row.outcome);
  }
  pistfitTest.sheetDoneAt = performance.now();
}

// --- The CSV. ------------------------------------------------------------------------

// The sheet as csv.js takes it.
function sheetRecord() {
  const sheet = state.sheet;
  const units = sheetUnits();
  return {
    header: { ...sheet.header },
    band: bandOrNull(sheet.band),
    rows: sheet.rows.map((row, i) => {
      const outcome = row.outcome || null;
      return {
        cylinder: i + 1,
        typed: Object.fromEntries(DIMENSIONS.map(({ name }) => [name, { text: row[name], unit: units[name] }])),
        computed: outcome ? outcome.computed : null,
        values: outcome ? outcome.values : null,
        verdict: outcome ? outcome.verdict : null,
        verdictWord: outcome && outcome.verdict ? VERDICTS[outcome.verdict].word : "",
        warning: outcome ? outcome.warning : "",
        status: outcome ? outcome.result.status : null,
        message: outcome ? outcome.result.stderr : "",
      };
    }),
  };
}

const CSV_FILES = { point: "pistfit-sheet.csv", comma: "pistfit-sheet-semicolons.csv" };

function downloadCsv(style) {
  const blob = new Blob([sheetCsv(sheetRecord(), style)], { type: "text/csv;charset=utf-8" });
  const url = URL.createObjectURL(blob);
  const link = Object.assign(document.createElement("a"), { href: url, download: CSV_FILES[style] });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

export function bindSheet() {
  $("sheet-form").addEventListener("submit", (event) => {
    event.preventDefault();
    computeSheet();
  });
  $("add-cylinder").addEventListener("click", addRow);
  $("sheet-clear").addEventListener("click", clearSheet);
  $("sheet-undo").addEventListener("click", undoClear);
  $("sheet-csv").addEventListener("click", () => downloadCsv("point"));
  $("sheet-csv-comma").addEventListener("click", () => downloadCsv("comma"));
  sheetBody().addEventListener("change", writeAddress);
  for (const { name } of DIMENSIONS)
    $("sheet-" + name + "-unit").addEventListener("change", () => {
      state.sheet.units[name] = checkedUnit($("sheet-" + name + "-unit").value, state.sheet.units[name]);
      rememberUnits();
      writeAddress();
    });
  for (const { name, id } of HEADER_FIELDS) {
    for (const type of ["input", "change"])
      $(id).addEventListener(type, () => {
        state.sheet.header[name] = $(id).value;
      });
    $(id).addEventListener("change", writeAddress);
  }
  bindBand("sheet-band-", state.sheet.band);
}
