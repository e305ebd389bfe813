// The form: one calculation from two of the three values, its answer in
// words, the verdict and what would fit, the drawing, and the program's
// own output in the details.
import { DIMENSIONS } from "./facts.js";
import { $ } from "./dom.js";
import { state, checkedUnit, bandOrNull, writeAddress, rememberUnits } from "./state.js";
import { readInputs, argumentsFor, commandLine } from "./args.js";
import { run, notRun } from "./program.js";
import { fieldNote, partialReading, bandProblemWords, statusMeaning } from "./words.js";
import { bandProblem } from "./verdict.js";
import { outcomeOf } from "./outcome.js";
import { fitRangeText } from "./fitrange.js";
import { draw } from "./drawing.js";
import { showPrinted, refreshPrintCopies, refreshPrintCopy } from "./printcopy.js";
import { pistfitTest } from "./testhook.js";

const formEntries = () => DIMENSIONS.map(({ name }) => ({
  name, text: state.form.fields[name].text, unit: state.form.fields[name].unit,
}));
const formUnitChoices = () => Object.fromEntries(DIMENSIONS.map(({ name }) => [name, state.form.fields[name].unit]));

// The state's form into the fields, as at start.
export function showFormFields() {
  for (const { name } of DIMENSIONS) {
    $(name).value = state.form.fields[name].text;
    $(name + "-unit").value = state.form.fields[name].unit;
  }
  showBandFields("band-", state.form.band);
  refreshPrintCopies();
}

export function showBandFields(prefix, band) {
  $(prefix + "min").value = band.min;
  $(prefix + "max").value = band.max;
  $(prefix + "unit").value = band.unit;
  showBandProblem(prefix, band);
}

function showBandProblem(prefix, band) {
  const given = bandOrNull(band);
  $(prefix + "problem").textContent = given === null ? "" : bandProblemWords(bandProblem(given));
}

export function showNotes(inputs) {
  for (const { name } of DIMENSIONS) {
    const input = inputs.find((i) => i.name === name);
    $(name + "-note").textContent = input ? fieldNote(input) : "";
  }
}

// The notes follow the typing; a later reading replaces an earlier one.
let noteGeneration = 0;
async function refreshNotes() {
  const generation = ++noteGeneration;
  try {
    const inputs = await readInputs(formEntries());
    if (generation === noteGeneration)
      showNotes(inputs);
  } catch (e) {
    // The module could not be loaded; the next run says so.
  }
}

// Takes the last result away at once, so that nothing stale shows while
// the program runs.
function clearResult() {
  for (const id of ["command", "stdout", "stderr", "status", "status-meaning", "why", "others",
    "fit-range", "fixes"])
    $(id).replaceChildren();
  clearVerdict($("verdict"));
  $("drawing").replaceChildren();
  $("answer").textContent = "Computing…";
  $("answer").className = "";
}

export function clearVerdict(element) {
  element.textContent = "";
  element.removeAttribute("data-verdict");
}

export function showVerdict(element, outcome) {
  clearVerdict(element);
  if (outcome.verdict !== null) {
    element.dataset.verdict = outcome.verdict;
    element.textContent = outcome.verdictText;
  }
}

// A button for each value that a plain edit of its text fixes: it writes
// the fixed text into the field and computes again.
function showFixes(inputs) {
  for (const input of inputs || []) {
    const reading = partialReading(input);
    if (reading === null || reading.fix === null)
      continue;
    const button = document.createElement("button");
    button.type = "button";
    button.className = "fix secondary";
    button.textContent = "Use " + reading.fix;
    button.setAttribute("aria-label", "Use " + reading.fix + " for the " + input.name);
    button.addEventListener("click", () => {
      state.form.fields[input.name].text = reading.fix;
      $(input.name).value = reading.fix;
      refreshPrintCopy($(input.name));
      computeForm();
    });
    $("fixes").append(button);
  }
}

// Keeps the answer in view once it is there, wherever the page had been
// scrolled to; at the top of the screen, so that its fix and verdict
// below it are in view too.
function bringIntoView(element) {
  const box = element.getBoundingClientRect();
  if (box.top < 0 || box.bottom > window.innerHeight)
    element.scrollIntoView({ block: "start" });
}

function showFormOutcome(outcome) {
  const { result, described } = outcome;
  $("stdout").textContent = result.stdout;
  $("stderr").textContent = result.stderr;
  $("answer").textContent = described.answer;
  $("answer").className = described.tone;
  showFixes(outcome.inputs);
  showVerdict($("verdict"), outcome);
  $("why").textContent = described.why;
  for (const other of described.others)
    $("others").append(Object.assign(document.createElement("li"), { textContent: other }));
  draw($("drawing"), outcome.values);
  $("status-meaning").textContent = statusMeaning(result.status);
  $("status").textContent = String(result.status);
  pistfitTest.resultAt = performance.now();
  bringIntoView($("answer"));
}

// Runs the vector and shows it; inputs: what the vector stands for, or
// null for a vector not of the page's shape.
export async function showRun(args, inputs) {
  clearResult();
  showPrinted("form");
  $("command").textContent = commandLine(args);
  const started = performance.now();
  const result = await run(args);
  pistfitTest.lastRunMilliseconds = performance.now() - started;
  const outcome = outcomeOf(inputs, args, result, formUnitChoices(), state.form.band);
  state.form.outcome = outcome;
  showFormOutcome(outcome);
  $("fit-range").textContent = await fitRangeText(outcome, state.form.band, formUnitChoices());
}

async function computeForm() {
  clearResult();
  let inputs;
  try {
    inputs = await readInputs(formEntries());
  } catch (e) {
    showFormOutcome(outcomeOf(null, [], notRun(e), formUnitChoices(), null));
    return;
  }
  showNotes(inputs);
  const args = argumentsFor(inputs);
  state.form.args = args;
  writeAddress();
  await showRun(args, inputs);
}

export function bindForm() {
  $("form").addEventListener("submit", (event) => {
    event.preventDefault();
    computeForm();
  });
  for (const { name } of DIMENSIONS) {
    // A field emptied by a script fires only "change".
    for (const type of ["input", "change"])
      $(name).addEventListener(type, () => {
        if (state.form.fields[name].text === $(name).value)
          return;
        state.form.fields[name].text = $(name).value;
        refreshNotes();
      });
    $(name + "-unit").addEventListener("change", () => {
      state.form.fields[name].unit = $(name + "-unit").value;
      rememberUnits();
      refreshNotes();
    });
  }
  bindBand("band-", state.form.band);
}

// The band's fields write into the state's band, and say at once what is
// wrong with it.
export function bindBand(prefix, band) {
  for (const bound of ["min", "max"])
    for (const type of ["input", "change"])
      $(prefix + bound).addEventListener(type, () => {
        band[bound] = $(prefix + bound).value;
        showBandProblem(prefix, band);
      });
  $(prefix + "unit").addEventListener("change", () => {
    band.unit = checkedUnit($(prefix + "unit").value, band.unit);
    rememberUnits();
    showBandProblem(prefix, band);
  });
  for (const id of ["min", "max", "unit"])
    $(prefix + id).addEventListener("change", writeAddress);
}
