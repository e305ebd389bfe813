// The engine's one clearance band, used by the form, the sheet and the
// match. The form and the sheet each show it in fields of their own, which
// always hold the same band, and each says at once what is wrong with it.
import { $ } from "./dom.js";
import { state, bandOrNull, checkedUnit, rememberUnits } from "./state.js";
import { bandProblemWords } from "./words.js";
import { bandProblem } from "./verdict.js";
import { refreshPrintCopy } from "./printcopy.js";

// The prefixes of the two sets of fields: the form's and the sheet's.
const BAND_FIELDS = ["band-", "sheet-band-"];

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
    for (const part of ["min", "max", "unit"])
      refreshPrintCopy($(prefix + part));
  }
}

// Every edit of either set goes into the band, shows in the other set,
// and is told to `bandChanged` ({typing} as state.js's changed takes it).
export function bindBands(bandChanged) {
  for (const prefix of BAND_FIELDS) {
    for (const bound of ["min", "max"])
      for (const type of ["input", "change"])
        $(prefix + bound).addEventListener(type, () => {
          if (state.band[bound] === $(prefix + bound).value)
            return;
          state.band[bound] = $(prefix + bound).value;
          showBands();
          bandChanged({ typing: type === "input" });
        });
    $(prefix + "unit").addEventListener("change", () => {
      state.band.unit = checkedUnit($(prefix + "unit").value, state.band.unit);
      rememberUnits();
      showBands();
      bandChanged({});
    });
  }
}
