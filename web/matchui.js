// Matching measured pistons to measured bores: the two lists read by the
// program's reader, paired by pairBySize, put into the sheet and computed.
import { DEFAULT_UNIT, UNITS, SHEET_ROWS_MAX } from "./facts.js";
import { $ } from "./dom.js";
import { state, checkedUnit, rememberUnits } from "./state.js";
import { host } from "./program.js";
import { quoted } from "./words.js";
import { pairBySize } from "./match.js";
import { showSheet, forgetClear, computeSheet } from "./sheet.js";

// The values of a list, one a line, blank lines skipped; or the words for
// what is wrong with it.
async function readList(text, what) {
  const lines = text.split(/\r?\n/).map((line, i) => ({ text: line.trim(), line: i + 1 }))
    .filter(({ text }) => text !== "");
  if (lines.length > SHEET_ROWS_MAX)
    return { problem: "There are " + lines.length + " " + what + "; a sheet holds at most " + SHEET_ROWS_MAX + "." };
  const values = [];
  for (const { text, line } of lines) {
    const read = await host.readValue(text);
    if (read.length !== text.length || !(read.value > 0))
      return { problem: "Line " + line + " of the " + what + ", " + quoted(text) +
        ", is not a number the program reads whole and above zero." };
    values.push({ text, value: read.value });
  }
  return { values };
}

function showMatchProblem(words) {
  $("match-note").textContent = words;
  $("match-pairs").replaceChildren();
}

async function runMatch() {
  let bores;
  let pistons;
  try {
    bores = await readList($("match-bores").value, "bores");
    pistons = await readList($("match-pistons").value, "pistons");
  } catch (e) {
    showMatchProblem("The program could not be run: " + e.message);
    return;
  }
  const problem = bores.problem || pistons.problem;
  if (problem) {
    showMatchProblem(problem);
    return;
  }
  if (bores.values.length === 0) {
    showMatchProblem("Give the bores and the pistons, one a line.");
    return;
  }
  if (bores.values.length !== pistons.values.length) {
    showMatchProblem("There are " + bores.values.length + " bores and " + pistons.values.length +
      " pistons: give one piston for each bore.");
    return;
  }
  const pairs = pairBySize(bores.values, pistons.values);
  const unit = checkedUnit($("match-unit").value, DEFAULT_UNIT);
  const sheet = state.sheet;
  sheet.units.piston = unit;
  sheet.units.bore = unit;
  sheet.rows = pairs.map(({ bore, piston }) => ({
    piston: pistons.values[piston].text, bore: bores.values[bore].text, clearance: "",
  }));
  forgetClear();
  rememberUnits();
  showSheet();
  $("match-note").textContent = "The largest piston goes with the largest bore, and so on down: " +
    "of all the pairings, this one gives the most even clearances.";
  $("match-pairs").replaceChildren(...pairs.map(({ bore, piston }, i) =>
    Object.assign(document.createElement("li"), {
      textContent: "Cylinder " + (i + 1) + ": bore " + bores.values[bore].text + " gets piston " +
        (piston + 1) + " of the list, " + pistons.values[piston].text + " " + UNITS[unit].short + ".",
    })));
  await computeSheet();
}

export function bindMatch() {
  $("match-run").addEventListener("click", runMatch);
}
