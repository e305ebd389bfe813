// The engine's one clearance band, used by the form, the sheet and the
// match. The form and the sheet each show it in fields of their own, which
// always hold the same band, and each says at once what is wrong with it.
import { $, showFieldProblems } from "../widgets/dom.js";
import { changeUnit } from "../widgets/units.js";
import { state, edit } from "../state.js";
import { bandOrNull, checkedUnit } from "../logic/record.js";
import { bandProblemWords } from "../logic/words.js";
import { bandProblem } from "../logic/verdict.js";
import { refreshPrintCopy } from "../widgets/print.js";
import { NUMBER_FIELDS, bandFieldProblems, putFieldText } from "../logic/fields.js";

const BOUND_FIELDS = NUMBER_FIELDS.filter(({ part }) => part === "band");

// A bound's fix, an undoable edit of the band.
function useBandFix({ field, text, fix }) {
  edit(() => putFieldText(state, field, fix), { kind: "replaced", reruns: RERUNS,
    undoWords: "Undo the fix of " + field.what + " (back to “" + text + "”)" });
  showBands();
}

// The prefixes of the two sets of fields: the form's and the sheet's.
const BAND_FIELDS = ["band-", "sheet-band-"];
// A band's edit changes the verdicts of both.
const RERUNS = ["form", "sheet"];
// Where each set says what a change of unit did.
const UNIT_NOTES = { "band-": "form-unit-note", "sheet-band-": "sheet-unit-note" };

export function showBands() {
  const band = state.band;
  const given = bandOrNull(band);
  const problem = given === null ? "" : bandProblemWords(bandProblem(given));
  for (const prefix of BAND_FIELDS) {
    for (const bound of ["min", "max"])
      if ($(prefix + bound).value !== band[bound])
        $(prefix + bound).value = band[bound];
    $(prefix + "unit").value = band.unit;
    $(prefix + "problem").textContent = problem;
    showFieldProblems($(prefix + "problems"), BOUND_FIELDS, bandFieldProblems(state), useBandFix);
    for (const part of ["min", "max", "unit"])
      refreshPrintCopy($(prefix + part));
  }
}

// Every edit of either set goes into the band and shows in the other set.
export function bindBands() {
  for (const prefix of BAND_FIELDS) {
    for (const bound of ["min", "max"])
      for (const type of ["input", "change"])
        $(prefix + bound).addEventListener(type, () => {
          if (state.band[bound] === $(prefix + bound).value)
            return;
          edit(() => {
            state.band[bound] = $(prefix + bound).value;
          }, { reruns: RERUNS, typing: type === "input" });
          showBands();
        });
    const select = $(prefix + "unit");
    select.addEventListener("change", () => changeUnit({
      select, from: state.band.unit, to: checkedUnit(select.value, state.band.unit),
      current: () => [state.band.min, state.band.max, state.sheet.boreTo.target, state.sheet.boreTo.allowance],
      what: "the band and the machinist's target and allowance", note: $(UNIT_NOTES[prefix]),
      apply: (unit, [min, max, target, allowance], how) => {
        edit(() => {
          Object.assign(state.band, { unit, min, max });
          Object.assign(state.sheet.boreTo, { target, allowance });
        }, { kind: how, undoWords: "Undo the change of the band's unit", reruns: RERUNS });
        showBands();
      },
    }));
  }
}
