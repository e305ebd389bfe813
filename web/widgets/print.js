// What prints, the form's result or the sheet; and a field prints as its
// text, not as a box, so that the paper (and the PDF's text) holds every
// value typed. Each field gets a copy of its value beside it, which only
// print shows.
export const PRINTED_FIELDS = "#form input, #form select, #sheet-form input, #sheet-form select, textarea.note-text";

// Printing shows what was computed last: the form's result as a card, or
// the sheet.
export function showPrinted(which) {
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
