// The form: one calculation from two of the three values, its answer in
// words, the verdict and what would fit, the drawing, and the program's
// own output in the details.
import { DIMENSIONS } from "../logic/facts.js";
import { changeUnit } from "../widgets/units.js";
import { $, fixButton, clearVerdict, showVerdict } from "../widgets/dom.js";
import { state, edit } from "../state.js";
import { checkedUnit } from "../logic/record.js";
import { readInputs, argumentsFor, commandLine } from "../logic/args.js";
import { run, notRun } from "../host/program.js";
import { fieldNote, partialReading, statusMeaning } from "../logic/words.js";
import { outcomeOf } from "../logic/outcome.js";
import { fitRangeText } from "../logic/fitrange.js";
import { draw } from "../widgets/drawing.js";
import { showPrinted, refreshPrintCopies } from "../widgets/print.js";
import { pistfitTest } from "../testhook.js";

const formEntries = () => DIMENSIONS.map(({ name }) => ({
  name, text: state.form.fields[name].text, unit: state.form.fields[name].unit,
}));
// The answer's words before any run, as the page is written.
const START_WORDS = $("answer").textContent;
// Each run of the form takes a ticket; only the last one's outcome shows,
// so that a slower earlier run never shows over a later one.
let formTicket = 0;

const formUnitChoices = () => Object.fromEntries(DIMENSIONS.map(({ name }) => [name, state.form.fields[name].unit]));

// The state's form into the fields, as at start.
export function showFormFields() {
  for (const { name } of DIMENSIONS) {
    $(name).value = state.form.fields[name].text;
    $(name + "-unit").value = state.form.fields[name].unit;
  }
  refreshPrintCopies();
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

// The result as before any run: the words that say what to do.
export function showFormStart() {
  ++formTicket;
  clearResult();
  $("answer").textContent = START_WORDS;
  showNotes([]);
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

// A button for each value that a plain edit of its text fixes: it writes
// the fixed text into the field and computes again.
function showFixes(inputs) {
  for (const input of inputs || []) {
    const reading = partialReading(input);
    if (reading === null || reading.fix === null)
      continue;
    $("fixes").append(fixButton(reading.fix, "the " + input.name, () => {
      edit(() => {
        state.form.fields[input.name].text = reading.fix;
      });
      showFormFields();
      computeForm({ intoView: true });
    }));
  }
}

// Brings the answer, its fixes and its verdict into view when any of them
// is out of it, the answer at the top of the screen.
const VIEW_MARGIN_PX = 8;
function bringIntoView() {
  const top = $("answer").getBoundingClientRect().top;
  const bottom = Math.max(...["answer", "fixes", "verdict"].map((id) => $(id).getBoundingClientRect().bottom));
  if (top < 0 || bottom > window.innerHeight)
    window.scrollBy(0, top - VIEW_MARGIN_PX);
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
}

// Runs the vector and shows it; inputs: what the vector stands for, or
// null for a vector not of the page's shape. intoView: whether the answer
// is brought into view (not while the user types).
export async function showRun(args, inputs, { intoView = true } = {}) {
  const ticket = ++formTicket;
  clearResult();
  showPrinted("form");
  $("command").textContent = commandLine(args);
  const started = performance.now();
  const result = await run(args);
  if (ticket !== formTicket)
    return;
  pistfitTest.lastRunMilliseconds = performance.now() - started;
  const outcome = outcomeOf(inputs, args, result, formUnitChoices(), state.band);
  showFormOutcome(outcome);
  if (intoView)
    bringIntoView();
  const fitRange = await fitRangeText(outcome, state.band, formUnitChoices());
  if (ticket === formTicket)
    $("fit-range").textContent = fitRange;
}

// Runs the form as it stands.
export async function computeForm({ intoView = false, typing = false } = {}) {
  const ticket = ++formTicket;
  clearResult();
  let inputs;
  try {
    inputs = await readInputs(formEntries());
  } catch (e) {
    if (ticket === formTicket)
      showFormOutcome(outcomeOf(null, [], notRun(e), formUnitChoices(), null));
    return;
  }
  if (ticket !== formTicket)
    return;
  showNotes(inputs);
  const args = argumentsFor(inputs);
  edit(() => {
    state.form.args = args;
  }, { kind: "ran", typing });
  await showRun(args, inputs, { intoView });
}

// Once the form has run, it runs again at every edit, so that its result
// is always the run of what it shows; before that, only its notes follow.
export function rerunForm({ typing = false } = {}) {
  if (state.form.args !== null)
    computeForm({ typing });
  else
    refreshNotes();
}

export function bindForm() {
  $("form").addEventListener("submit", (event) => {
    event.preventDefault();
    computeForm({ intoView: true });
  });
  for (const { name } of DIMENSIONS) {
    // A field emptied by a script fires only "change".
    for (const type of ["input", "change"])
      $(name).addEventListener(type, () => {
        if (state.form.fields[name].text === $(name).value)
          return;
        edit(() => {
          state.form.fields[name].text = $(name).value;
        }, { reruns: ["form"], typing: type === "input" });
      });
    const select = $(name + "-unit");
    select.addEventListener("change", () => changeUnit({
      select, from: state.form.fields[name].unit, to: checkedUnit(select.value, state.form.fields[name].unit),
      current: () => [state.form.fields[name].text], what: "the " + name, note: $("form-unit-note"),
      apply: (unit, [text], how) => edit(() => {
        state.form.fields[name].unit = unit;
        state.form.fields[name].text = text;
      }, { kind: how, undoWords: "Undo the change of the " + name + "'s unit", reruns: ["form"] }),
    }));
  }
}
