// The measuring methods: the open engine's set-up saved under a name
// (#method-name, #method-save) and a saved one applied to the open engine
// (#method), one undoable edit; a method replaced can be put back
// (#method-undo), also after a reload; #method-note says what was saved,
// applied or refused.
import { $ } from "../widgets/dom.js";
import { state, edit } from "../state.js";
import { METHOD_SETTINGS, METHOD_HEADER_FIELDS, methodOf, applyMethod, methodNamed, sameValues } from "../logic/methods.js";
import {
  savedMethods, keepMethod, onMethodsWritten, METHODS_KEY, replacedMethod, putBackMethod,
} from "../storage/methods.js";
import { quoted } from "../logic/words.js";
import { showPrinted } from "../widgets/print.js";

// Each key of a method with its field's id, as the page names it.
const METHOD_FIELDS = [...METHOD_SETTINGS, ...METHOD_HEADER_FIELDS].map(({ key, id }) => ({ key, id }));

// A field's name as its label (or, without one, its aria-label) says it.
function fieldTitle(id) {
  const label = document.querySelector('label[for="' + id + '"]');
  return (label !== null ? label.textContent : $(id).getAttribute("aria-label") || id).trim();
}

// A value as its field shows it: a choice by its option's words.
function shownValue(id, value) {
  const field = $(id);
  if (field.tagName !== "SELECT")
    return value;
  const option = [...field.options].find((o) => o.value === value);
  return option === undefined ? value : option.text;
}

// What a method holds, in words: each value given, then the fields left empty.
function methodWords(method) {
  const given = [];
  const empty = [];
  for (const { key, id } of METHOD_FIELDS) {
    if (!Object.hasOwn(method.values, key))
      continue;
    const value = method.values[key];
    if (value === "")
      empty.push(fieldTitle(id));
    else
      given.push(fieldTitle(id) + ": " + shownValue(id, value));
  }
  return given.join("; ") + (empty.length > 0 ? "; left empty: " + empty.join(", ") : "") + ".";
}

function showNote(words, done = false) {
  $("method-note").textContent = words;
  $("method-note").classList.toggle("done", done);
}

// The select lists the methods kept by name; it shows the one the open
// engine is measured by, when its set-up is one of them. The store's
// problem, "" when none.
function listMethods() {
  const { methods, problem } = savedMethods();
  const select = $("method");
  const open = methodOf("", state.sheet);
  const placeholder = new Option(methods.length === 0 ? "None saved yet" : "None applied", "");
  select.replaceChildren(placeholder, ...methods.map((method) => new Option(method.name, method.name)));
  const followed = methods.find((method) => sameValues(method, open));
  select.value = followed === undefined ? "" : followed.name;
  showReplaceUndo();
  return problem;
}

// The undo of the last replace, until it is taken or another method is saved.
function showReplaceUndo() {
  const replaced = replacedMethod();
  $("method-undo").hidden = replaced === null;
  if (replaced !== null)
    $("method-undo").textContent = "Undo the replace of the method " + quoted(replaced.name);
}

function undoReplace() {
  const { method, problem } = putBackMethod();
  if (method === null)
    return;
  if (problem !== "")
    showNote("Method " + quoted(method.name) + " was not put back. " + problem);
  else
    showNote("Method " + quoted(method.name) + " put back as it was before the replace: " + methodWords(method), true);
  listMethods();
  $("method").focus();
}

// The list, and what is wrong with the store said.
export function showMethods() {
  const problem = listMethods();
  if (problem !== "")
    showNote(problem);
}

function saveMethod() {
  const nameBox = $("method-name");
  const name = nameBox.value;
  if (name.trim() === "") {
    nameBox.setAttribute("aria-invalid", "true");
    showNote("Type a name for the method first: a method without a name is not saved.");
    nameBox.focus();
    return;
  }
  nameBox.removeAttribute("aria-invalid");
  const method = methodOf(name, state.sheet);
  const { methods, problem } = savedMethods();
  const kept = methodNamed(methods, name);
  if (kept !== null && sameValues(kept, method)) {
    showNote("Method " + quoted(name) + " is kept already with this set-up: " + methodWords(method), true);
    return;
  }
  if (kept !== null && !window.confirm("A method named " + quoted(name) + " is kept already, with another set-up. " +
    "Replace it with this engine's set-up?")) {
    showNote("Method " + quoted(name) + " not replaced: the one kept is as it was. Type another name to keep " +
      "this set-up beside it.");
    return;
  }
  const written = keepMethod(method);
  if (written !== "") {
    showNote("Method " + quoted(name) + " was not saved. " + written);
    return;
  }
  showNote("Method " + quoted(name) + (kept === null ? " kept: " : " replaced: ") + methodWords(method) +
    (problem !== "" ? " " + problem : ""), true);
}

// The method chosen, applied to the open engine as one edit, which the
// page's undo takes back.
function chooseMethod() {
  const name = $("method").value;
  if (name === "")
    return;
  const method = methodNamed(savedMethods().methods, name);
  if (method === null) {
    showNote("Method " + quoted(name) + " is no longer kept in this browser: nothing was applied.");
    listMethods();
    return;
  }
  let refused = [];
  edit(() => {
    refused = applyMethod(state.sheet, method);
  }, { kind: "replaced", undoWords: "Undo applying the method " + quoted(name), reruns: ["sheet"] });
  showPrinted("sheet");
  const notTaken = refused.map(({ key, value }) => quoted(value) + " for " +
    fieldTitle(METHOD_FIELDS.find((field) => field.key === key).id));
  showNote("Method " + quoted(name) + " applied to this engine: " + methodWords(method) +
    (notTaken.length > 0 ? " Not applied, since this page does not offer it: " + notTaken.join(", ") + "." : ""), true);
}

export function bindMethods() {
  $("method-save").addEventListener("click", saveMethod);
  $("method-undo").addEventListener("click", undoReplace);
  // Enter in the name saves the method rather than running the sheet.
  $("method-name").addEventListener("keydown", (event) => {
    if (event.key === "Enter") {
      event.preventDefault();
      saveMethod();
    }
  });
  $("method-name").addEventListener("input", () => $("method-name").removeAttribute("aria-invalid"));
  $("method").addEventListener("change", (event) => {
    // A method chosen is an edit of its own, not a field of the engine.
    event.stopPropagation();
    chooseMethod();
  });
  onMethodsWritten(listMethods);
  // Another tab saved a method.
  window.addEventListener("storage", (event) => {
    if (event.key === METHODS_KEY || event.key === null)
      showMethods();
  });
}
