// Printing: what prints, the form's result or the sheet; and a field
// prints as its text, not as a box, so that the paper (and the PDF's text)
// holds every value typed. Each field gets a copy of its value beside it,
// which only print shows.
import { state } from "./state.js";

const PRINTED_FIELDS = "#form input, #form select, #sheet-form input, #sheet-form select";

// Printing shows what was computed last: the form's result as a card, or
// the sheet.
export function showPrinted(which) {
  state.lastComputed = which;
  document.body.classList.toggle("print-form", which === "form");
  document.body.classList.toggle("print-sheet", which === "sheet");
}

function fieldText(field) {
  if (field.tagName === "SELECT")
    return field.selectedIndex >= 0 ? field.options[field.selectedIndex].text : "";
  return field.value;
}

export function refreshPrintCopy(field) {
  let copy = field.nextElementSibling;
  if (copy === null || !copy.classList.contains("print-copy")) {
    copy = document.createElement("span");
    copy.className = "print-copy";
    copy.setAttribute("aria-hidden", "true");
    field.after(copy);
  }
  copy.textContent = fieldText(field);
}

export function refreshPrintCopies() {
  for (const field of document.querySelectorAll(PRINTED_FIELDS))
    refreshPrintCopy(field);
}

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
