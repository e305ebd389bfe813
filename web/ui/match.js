// Matching measured pistons to measured bores: the two lists read by the
// program's reader, paired by pairBySize, put into the sheet (the undo
// keeps the sheet it replaced) and computed.
import { UNITS, SHEET_ROWS_MAX } from "../logic/facts.js";
import { $, showRefusedLines } from "../widgets/dom.js";
import { state, edit } from "../state.js";
import { emptyRow, checkedUnit, nextCylinderLabel } from "../logic/record.js";
import { host } from "../host/program.js";
import { quoted, fieldNote, partialReading, endSentence, counted } from "../logic/words.js";
import { pairBySize } from "../logic/pairing.js";
import { showPrinted } from "../widgets/print.js";

const LISTS = { bores: "match-bores", pistons: "match-pistons" };

export function showMatchFields() {
  for (const [name, id] of Object.entries(LISTS))
    $(id).value = state.match[name];
  $("match-unit").value = state.match.unit;
}

export function forgetMatchNotes() {
  showMatchNote("");
  $("match-problems").replaceChildren();
  $("match-pairs").replaceChildren();
}

// A value of a list read whole and above zero by the program's reader:
// {read, reading}, reading null when it is.
async function listValue(text, what) {
  const read = await host.readValue(text);
  const input = { name: what, text, unit: state.match.unit, read };
  const reading = partialReading(input);
  return { input, reading, whole: reading === null && read.value > 0 };
}

// The values of a list, one a line, blank lines skipped, each with its ID
// and line; and each line the program does not read whole and above zero,
// with its words and, where a plain edit of the text is one, its fix.
async function readList(name, what) {
  const lines = state.match[name].split(/\r?\n/).map((line, i) => ({ text: line.trim(), line: i + 1 }))
    .filter(({ text }) => text !== "");
  const values = [];
  const refused = [];
  for (const { text, line } of lines) {
    const { input, reading, whole } = await listValue(text, what);
    if (whole) {
      values.push({ id: "", text, line, value: input.read.value });
      continue;
    }
    // A line of an ID and a value: "P7 79.970".
    const words = text.split(/\s+/);
    const last = words.length > 1 ? await listValue(words[words.length - 1], what) : null;
    if (last !== null && last.whole) {
      values.push({ id: words.slice(0, -1).join(" "), text: last.input.text, line, value: last.input.read.value });
      continue;
    }
    // Said of the value, the last word where the line has an ID.
    const value = last !== null && last.reading !== null && last.reading.taken !== null ? last : { input, reading };
    const prefix = value === last ? words.slice(0, -1).join(" ") + " " : "";
    const why = value.reading !== null ? fieldNote(value.input) :
      "The program reads it as a value at or below zero; a measured size is above zero.";
    const fix = value.reading !== null && value.reading.fix !== null ? prefix + value.reading.fix : null;
    refused.push({ list: name, line, words: "Line " + line + " of the " + what + ", " + quoted(text) + ": " + why, fix });
  }
  return { values, refused };
}

function showMatchNote(words, done = false) {
  $("match-note").textContent = words;
  $("match-note").classList.toggle("done", done);
}

// Each refused line in a list of its own, with its fix.
function showRefused(refused) {
  showRefusedLines($("match-problems"), refused, ({ list, line }) => "line " + line + " of the " + list,
    ({ list, line, fix }) => useLineFix(list, line, fix));
}

function useLineFix(list, line, fix) {
  const lines = state.match[list].split(/\r?\n/);
  lines[line - 1] = fix;
  edit(() => {
    state.match[list] = lines.join("\n");
  });
  showMatchFields();
  runMatch();
}

// The problem with the lists as a whole, or "".
function listsProblem(bores, pistons) {
  if (bores.length > SHEET_ROWS_MAX || pistons.length > SHEET_ROWS_MAX)
    return "There are " + counted(bores.length, "bore", "bores") + " and " +
      counted(pistons.length, "piston", "pistons") + "; a sheet holds at most " + SHEET_ROWS_MAX + " of each.";
  if (bores.length === 0 && pistons.length === 0)
    return "Give the bores and the pistons, one a line.";
  if (bores.length !== pistons.length)
    return "There " + (bores.length === 1 ? "is " : "are ") + counted(bores.length, "bore", "bores") + " and " +
      counted(pistons.length, "piston", "pistons") + ": give one piston for each bore.";
  return "";
}

// Which listed piston went to a cylinder: its ID, or its line.
const pistonName = ({ id, line }) => id || "line " + line;

// The clearance column's unit after a match: the band's, when it is of the
// match's system of units, else the match's own.
function clearanceUnitFor(unit) {
  return UNITS[state.band.unit].program === UNITS[unit].program ? state.band.unit : unit;
}

async function runMatch() {
  let bores;
  let pistons;
  try {
    bores = await readList("bores", "bores");
    pistons = await readList("pistons", "pistons");
  } catch (e) {
    showMatchNote("The program could not be run: " + e.message);
    return;
  }
  const refused = [...bores.refused, ...pistons.refused];
  showRefused(refused);
  $("match-pairs").replaceChildren();
  if (refused.length > 0) {
    showMatchNote((refused.length === 1 ? "One line is" : refused.length + " lines are") +
      " not a number the program reads whole and above zero; nothing was matched. Mend " +
      (refused.length === 1 ? "it" : "them") + " and match again.");
    return;
  }
  const problem = listsProblem(bores.values, pistons.values);
  if (problem) {
    showMatchNote(problem);
    return;
  }
  const pairs = pairBySize(bores.values, pistons.values);
  const unit = state.match.unit;
  const sheet = state.sheet;
  const labels = sheet.rows.map((row) => row.cylinder);
  edit(() => {
    sheet.units.piston = unit;
    sheet.units.bore = unit;
    sheet.units.clearance = clearanceUnitFor(unit);
    sheet.rows = [];
    for (const [i, { bore, piston }] of pairs.entries()) {
      const row = emptyRow(labels[i] || nextCylinderLabel(sheet.rows));
      row.bore = bores.values[bore].text;
      row.piston = pistons.values[piston].text;
      row.pistonId = pistonName(pistons.values[piston]);
      sheet.rows.push(row);
    }
  }, { kind: "replaced", undoWords: "Undo the match", reruns: ["sheet"] });
  showPrinted("sheet");
  showMatchNote("The largest piston goes with the largest bore, and so on down: " +
    "of all the pairings, this one gives the most even clearances.", true);
  $("match-pairs").replaceChildren(...pairs.map(({ bore, piston }, i) =>
    Object.assign(document.createElement("li"), {
      textContent: "Cylinder " + sheet.rows[i].cylinder + ": bore " + bores.values[bore].text + " gets piston " +
        pistonName(pistons.values[piston]) + ", " + endSentence(pistons.values[piston].text + " " + UNITS[unit].short),
    })));
}

export function bindMatch() {
  for (const [name, id] of Object.entries(LISTS))
    $(id).addEventListener("input", () => {
      edit(() => {
        state.match[name] = $(id).value;
      }, { typing: true });
    });
  $("match-unit").addEventListener("change", () => {
    edit(() => {
      state.match.unit = checkedUnit($("match-unit").value, state.match.unit);
    });
  });
  $("match-run").addEventListener("click", runMatch);
}
