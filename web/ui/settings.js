// The sheet's engine header and settings: the engine's name, date and
// notes, the temperatures and their warnings, the limits of taper and
// out-of-round, the fitting reading, the grades and the machinist's target.
import { UNITS, HEADER_FIELDS, SETTINGS, TEMPERATURE_UNITS, DEVIATION_MODE, settingDefault } from "../logic/facts.js";
import { changeUnit } from "../widgets/units.js";
import { $, showRefusedLines, showFieldProblems } from "../widgets/dom.js";
import { state, edit } from "../state.js";
import { checkedUnit, settingOf as settingOfSheet, putSetting } from "../logic/record.js";
import { limitsProblemOf, TAPER_DEFINITIONS, OUT_OF_ROUND_DEFINITIONS } from "../logic/readings.js";
import { sheetGrades, orNothing, temperatureWarnings } from "../logic/sheetruns.js";
import { showPrinted } from "../widgets/print.js";
import { NUMBER_FIELDS, fieldProblems, putFieldText } from "../logic/fields.js";
import { revolutionProblem } from "../logic/revolution.js";
import { DEVIATION_DEFINITION, NO_MASTER } from "../logic/deviation.js";
import { gradesWithFixes } from "../logic/grades.js";

const settingOf = (setting) => settingOfSheet(state.sheet, setting);
const deviations = () => state.sheet.readingMode === DEVIATION_MODE;
// What is wrong with the limits, the dial's revolution and the master; "".
const limitsWords = () => [limitsProblemOf(state.sheet.limits),
  revolutionProblem(state.sheet.dialRevolution, state.sheet.units.bore),
  deviations() && state.sheet.master.trim() === "" ? NO_MASTER : ""].filter((words) => words).join(" ");
const setSetting = (setting, value) => putSetting(state.sheet, setting,
  setting.kind === "unit" ? checkedUnit(value, settingOf(setting)) : value);

// A fieldset of settings none of which is given prints not at all.
function markUnusedSettings() {
  const { grades, boreTo, header } = state.sheet;
  const bySetting = (name) => SETTINGS.find((setting) => setting.name === name && setting.part !== "grades");
  const asDefault = (name) => settingOf(bySetting(name)) === settingDefault(bySetting(name));
  $("limits-problem").closest("fieldset").classList.toggle("unused",
    ["taper", "outOfRound", "fitRule", "taperRule", "outOfRoundRule", "dialRevolution", "readingMode", "master"]
      .every(asDefault));
  $("bore-to-problem").closest("fieldset").classList.toggle("unused",
    grades.text === "" && boreTo.target === "" && boreTo.allowance === "");
  $("temperature-unit-field").classList.toggle("unused",
    header.temperatureBlock === "" && header.temperaturePistons === "");
}

// The definitions of taper and out-of-round the sheet's rules take.
function showDefinitions() {
  $("reading-definitions").textContent = [deviations() ? DEVIATION_DEFINITION : "",
    TAPER_DEFINITIONS[state.sheet.taperRule], OUT_OF_ROUND_DEFINITIONS[state.sheet.outOfRoundRule]]
    .filter((words) => words).join(" ");
}

export function showSettings() {
  for (const { name, id } of HEADER_FIELDS)
    $(id).value = state.sheet.header[name];
  markUnusedSettings();
  for (const setting of SETTINGS)
    $(setting.id).value = settingOf(setting);
  showDefinitions();
  $("limits-problem").textContent = limitsWords();
}

// The warnings on the temperatures the parts were measured at.
let temperatureTicket = 0;
async function showTemperatureNotes() {
  const ticket = ++temperatureTicket;
  const words = await temperatureWarnings(state.sheet);
  if (ticket === temperatureTicket)
    $("temperature-note").textContent = words.join(" ");
}

// The refused lines of the grades, each with its fix, an undoable edit.
async function showGradeProblems() {
  const read = await orNothing(sheetGrades(state.sheet.grades));
  const refused = read === null ? [] : read.refused;
  if (refused.length > 0)
    $("grades").setAttribute("aria-invalid", "true");
  else
    $("grades").removeAttribute("aria-invalid");
  showRefusedLines($("grades-problems"), refused, ({ line }) => "line " + line + " of the grades", (refusal) => {
    edit(() => {
      state.sheet.grades.text = gradesWithFixes(state.sheet.grades.text, [refusal]);
    }, { kind: "replaced", undoWords: "Undo the fix of line " + refusal.line + " of the grades", reruns: ["sheet"] });
    showPrinted("sheet");
  });
}

// The lists of the settings not read whole, each beside its fields.
const PROBLEM_LISTS = [[["header"], "temperature-problems"], [["limits", "sheet"], "limits-problems"],
  [["boreTo"], "bore-to-problems"]]
  .map(([parts, id]) => ({ id, fields: NUMBER_FIELDS.filter((field) => parts.includes(field.part)) }));

// A setting's fix, an undoable edit that runs the sheet again.
function useFieldFix({ field, text, fix }) {
  edit(() => putFieldText(state, field, fix), { kind: "replaced", reruns: ["sheet"],
    undoWords: "Undo the fix of " + field.what + " (back to “" + text + "”)" });
  showSettings();
  showPrinted("sheet");
}

let fieldsTicket = 0;
async function showSettingProblems() {
  const ticket = ++fieldsTicket;
  const problems = await orNothing(fieldProblems(state));
  if (ticket !== fieldsTicket)
    return;
  for (const { id, fields } of PROBLEM_LISTS)
    showFieldProblems($(id), fields, problems || [], useFieldFix);
}

// The settings' notes, as the sheet runs: the temperatures, the grades'
// refused lines, the values not read whole and the unit of the
// machinist's target.
export function showSettingNotes() {
  $("bore-to-unit").textContent = "in the band's unit, " + UNITS[state.band.unit].short;
  showTemperatureNotes();
  showGradeProblems();
  showSettingProblems();
}

function settingEdited(setting, value, how = {}) {
  edit(() => setSetting(setting, value), { reruns: ["sheet"], ...how });
  showPrinted("sheet");
  $("limits-problem").textContent = limitsWords();
  markUnusedSettings();
  showDefinitions();
}

// The limits' unit converts the limits typed; the program has no run for
// the grades' lines or for temperatures, so a change of their unit asks
// whether the numbers typed are in the new unit, and else stays.
const UNIT_CHANGES = {
  "limits-unit": (setting, select) => changeUnit({
    select, from: state.sheet.limits.unit, to: checkedUnit(select.value, state.sheet.limits.unit),
    current: () => [state.sheet.limits.taper, state.sheet.limits.outOfRound],
    what: "the limits", note: $("limits-unit-note"),
    apply: (unit, [taper, outOfRound], how) => {
      edit(() => Object.assign(state.sheet.limits, { unit, taper, outOfRound }),
        { kind: how, undoWords: "Undo the change of the limits' unit", reruns: ["sheet"] });
      showSettings();
      showPrinted("sheet");
    },
  }),
  "grades-unit": (setting, select) => askToKeep(setting, select, [state.sheet.grades.text], "the grades",
    (unit) => UNITS[unit].short),
  "temperature-unit": (setting, select) => askToKeep(setting, select,
    [state.sheet.header.temperatureBlock, state.sheet.header.temperaturePistons], "the temperatures",
    (unit) => TEMPERATURE_UNITS[unit].symbol),
};

function askToKeep(setting, select, texts, what, named) {
  const from = settingOf(setting);
  const to = select.value;
  if (texts.some((text) => text.trim() !== "") && !window.confirm("The page cannot convert " + what + ". " +
    "Are the numbers typed in " + named(to) + "? OK keeps them as typed, now in " + named(to) + "; Cancel " +
    "keeps " + named(from) + "."))
    select.value = from;
  else
    settingEdited(setting, to);
}

// A change of what the readings are reads every reading anew, so it is
// offered back, after a reload too.
const UNDOABLE_CHOICES = { "reading-mode": "Undo the change of what the readings are" };

// A setting changes what the rows' runs are and runs them all again; a
// header field changes only the notes.
export function bindSettings() {
  for (const setting of SETTINGS) {
    const select = $(setting.id);
    if (Object.hasOwn(UNIT_CHANGES, setting.id)) {
      select.addEventListener("change", () => {
        if (settingOf(setting) !== select.value)
          UNIT_CHANGES[setting.id](setting, select);
      });
      continue;
    }
    for (const type of ["input", "change"])
      $(setting.id).addEventListener(type, () => {
        if (settingOf(setting) === $(setting.id).value)
          return;
        settingEdited(setting, $(setting.id).value, Object.hasOwn(UNDOABLE_CHOICES, setting.id) ?
          { kind: "replaced", undoWords: UNDOABLE_CHOICES[setting.id] } :
          { typing: type === "input" && $(setting.id).tagName === "INPUT" });
      });
  }
  for (const { name, id } of HEADER_FIELDS)
    for (const type of ["input", "change"])
      $(id).addEventListener(type, () => {
        if (state.sheet.header[name] === $(id).value)
          return;
        edit(() => {
          state.sheet.header[name] = $(id).value;
        }, { reruns: ["notes"], typing: type === "input" });
        showPrinted("sheet");
        markUnusedSettings();
      });
}
