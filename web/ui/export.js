// What leaves the page for the shop and comes back: the bore-to card,
// printed alone for the machinist, and the sheet as CSV in its two styles,
// which opens again as an engine of its own.
import { UNITS } from "../logic/facts.js";
import { $, chosenFileText } from "../widgets/dom.js";
import { state, edit } from "../state.js";
import { valueInUnit } from "../logic/words.js";
import { loadRecord } from "../logic/record.js";
import { currentOutcome, csvRecord, sheetSettled, temperatureWarnings } from "../logic/sheetruns.js";
import { sheetCsv, csvFileName } from "../logic/csv.js";
import { readSheetCsv } from "../logic/csvread.js";
import { newEngineId } from "../storage/engines.js";
import { takeEngine } from "../storage/keep.js";

// The bore-to card: the engine, and for each cylinder with a piston its
// label, piston ID, bore-to and hone-to sizes, with the target and the
// allowance they were found from. Printed alone, on a page of its own.
function boreToCard() {
  const sheet = state.sheet;
  const unit = sheet.units.bore;
  const bandUnit = UNITS[state.band.unit].short;
  const cell = (tag, text) => Object.assign(document.createElement(tag), { textContent: text });
  const rows = sheet.rows.map((row) => ({ row, outcome: currentOutcome(row, sheet, state.band) }))
    .filter(({ outcome }) => outcome !== null && outcome.sizes !== null && outcome.sizes.honeTo !== null);
  const table = document.createElement("table");
  const head = document.createElement("tr");
  head.append(...["Cylinder", "Piston ID", "Measured", "Bore to", "Hone to", "Check"].map((title) => cell("th", title)));
  table.append(head, ...rows.map(({ row, outcome }) => {
    const line = document.createElement("tr");
    const { measured, sizesCheck } = outcome;
    line.append(cell("td", row.cylinder), cell("td", row.pistonId),
      cell("td", measured === null ? "not measured" : valueInUnit(measured.printed, unit) + ", " + measured.what),
      cell("td", outcome.sizes.boreTo === null ? "" : valueInUnit(outcome.sizes.boreTo, unit)),
      cell("td", valueInUnit(outcome.sizes.honeTo, unit)),
      cell("td", sizesCheck.brief));
    if (sizesCheck.brief !== "")
      line.dataset.verdict = "over";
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

async function downloadCsv(style) {
  await sheetSettled();
  const temperatures = await temperatureWarnings(state.sheet);
  const blob = new Blob([sheetCsv(csvRecord(state.sheet, state.band, temperatures), style)], { type: "text/csv;charset=utf-8" });
  const url = URL.createObjectURL(blob);
  const link = Object.assign(document.createElement("a"), { href: url, download: csvFileName(state.sheet.header, style) });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

function showOpenNote(words, done) {
  $("sheet-open-note").textContent = words;
  $("sheet-open-note").classList.toggle("done", done);
}

// A sheet's CSV opened as a new engine, kept at once like a copy, its rows
// run again; a file that is not a sheet's CSV is refused, and nothing
// changes.
async function openSheetCsv() {
  const chosen = await chosenFileText($("sheet-open"), (words) => showOpenNote(words, false));
  if (chosen === null)
    return;
  const { file, text } = chosen;
  const read = readSheetCsv(text);
  if (read.refused !== undefined) {
    showOpenNote(file.name + ": " + read.refused + " Nothing was changed.", false);
    return;
  }
  edit(() => {
    takeEngine(newEngineId(), false);
    loadRecord(state, read.record);
  }, { kind: "copied" });
  showOpenNote("Opened " + file.name + " as an engine of its own; the engine that was open is kept as it was.", true);
}

// What leaves waits for the sheet's runs, so that it is the run of what
// the sheet holds.
export function bindExports() {
  $("bore-to-print").addEventListener("click", printBoreToCard);
  $("sheet-csv").addEventListener("click", () => downloadCsv("point"));
  $("sheet-csv-comma").addEventListener("click", () => downloadCsv("comma"));
  // A file chosen is no field left: the page's keeping of every change
  // does not see it, and the file, once read, makes an edit of its own.
  $("sheet-open").addEventListener("change", (event) => {
    event.stopPropagation();
    openSheetCsv();
  });
}
