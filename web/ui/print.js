// Printing: every field's copy kept as it is typed, and a row's readings
// printed with it.
import { PRINTED_FIELDS, refreshPrintCopy, refreshPrintCopies } from "../widgets/print.js";

// A row's readings print with it: their details are open while the page
// prints, and closed again after if they were closed before.
let openedToPrint = [];
function openReadingsToPrint() {
  openedToPrint = [...document.querySelectorAll("details.readings:not([open])")]
    .filter((details) => [...details.querySelectorAll("input")].some((input) => input.value !== ""));
  for (const details of openedToPrint)
    details.open = true;
}

function closeReadingsPrinted() {
  for (const details of openedToPrint)
    details.open = false;
  openedToPrint = [];
}

export function bindPrintCopies() {
  for (const type of ["input", "change"])
    document.addEventListener(type, (event) => {
      if (event.target instanceof Element && event.target.matches(PRINTED_FIELDS))
        refreshPrintCopy(event.target);
    }, true);
  window.addEventListener("beforeprint", () => {
    refreshPrintCopies();
    openReadingsToPrint();
  });
  window.addEventListener("afterprint", closeReadingsPrinted);
}
