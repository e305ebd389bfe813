// The page's elements by id.
export const $ = (id) => document.getElementById(id);

// A button that writes a fixed text in place of one the program reads
// only in part ("Use 101.62"); WHAT names the value for a screen reader.
export function fixButton(fix, what, action) {
  const button = Object.assign(document.createElement("button"), {
    type: "button", className: "fix secondary", textContent: "Use " + fix,
  });
  button.setAttribute("aria-label", "Use " + fix + " for " + what);
  button.addEventListener("click", action);
  return button;
}

// The lines of a list that were refused, {line, words, fix} each, as the
// items of ELEMENT, each with its fix's button where it has one.
export function showRefusedLines(element, refused, lineWords, useFix) {
  element.replaceChildren(...refused.map((refusal) => {
    const item = Object.assign(document.createElement("li"), { textContent: refusal.words });
    if (refusal.fix !== null)
      item.append(" ", fixButton(refusal.fix, lineWords(refusal), () => useFix(refusal)));
    return item;
  }));
}

// Each field of the settings marked as read whole or not (NUMBER_FIELDS'
// ids), and the problems of FIELDS listed in ELEMENT, each with its fix.
export function showFieldProblems(element, fields, problems, useFix) {
  for (const field of fields) {
    const invalid = problems.some((problem) => problem.field === field);
    for (const id of field.ids)
      if (invalid)
        $(id).setAttribute("aria-invalid", "true");
      else
        $(id).removeAttribute("aria-invalid");
  }
  showRefusedLines(element, problems.filter((problem) => fields.includes(problem.field)),
    ({ field }) => field.what, useFix);
}

// The text of the file chosen in a file input, {file, text}; null when
// none is chosen, or when the browser cannot read it, which `unreadable`
// is told. The input is emptied, so that the same file can be chosen again.
export async function chosenFileText(input, unreadable) {
  const [file] = input.files;
  if (!file)
    return null;
  try {
    return { file, text: await file.text() };
  } catch (e) {
    unreadable(file.name + ": the browser could not read this file. Nothing was changed.");
    return null;
  } finally {
    input.value = "";
  }
}

// A verdict's place, emptied; and filled with an outcome's verdict.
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

// Whether an element is one of a row's reading boxes, and a row's box of
// the reading at HEIGHT in DIRECTION.
export const isReadingBox = (element) => element instanceof HTMLInputElement && element.name === "reading";
export const readingBox = (rowElement, height, direction) =>
  rowElement.querySelector(`input[name="reading"][data-height="${height}"][data-direction="${direction}"]`);
