// Printing: a field prints as its text, not as a box, so that the paper
// (and the PDF's text) holds every value typed. Each field gets a copy of
// its value beside it, which only print shows.
"use strict";

const PRINTED_FIELDS = "#form input, #form select, #sheet-form input, #sheet-form select";

function fieldText(field) {
  if (field.tagName === "SELECT")
    return field.selectedIndex >= 0 ? field.options[field.selectedIndex].text : "";
  return field.value;
}

function refreshPrintCopy(field) {
  let copy = field.nextElementSibling;
  if (copy === null || !copy.classList.contains("print-copy")) {
    copy = document.createElement("span");
    copy.className = "print-copy";
    copy.setAttribute("aria-hidden", "true");
    field.after(copy);
  }
  copy.textContent = fieldText(field);
}

function refreshPrintCopies() {
  for (const field of document.querySelectorAll(PRINTED_FIELDS))
    refreshPrintCopy(field);
}

function bindPrintCopies() {
  for (const type of ["input", "change"])
    document.addEventListener(type, (event) => {
      if (event.target instanceof Element && event.target.matches(PRINTED_FIELDS))
        refreshPrintCopy(event.target);
    }, true);
  window.addEventListener("beforeprint", refreshPrintCopies);
}
