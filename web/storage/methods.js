// The measuring methods kept in the browser, shared by every engine and
// tab, under a key of their own beside the engines. Every write reads the
// key afresh, so that two tabs never write over each other's methods; a
// method this page cannot read stays in the store as it was, and a store
// that cannot be read at all is set aside before anything is written
// where it was. What cannot be kept is said in words.
import { readableMethod, withMethod, mergeMethods, methodNamed } from "../logic/methods.js";
import { localStore, readList } from "./store.js";

export const METHODS_KEY = "pistfit-methods";
const DAMAGED_KEY = "pistfit-methods-damaged";
// The method a replace wrote over, so that its undo outlasts a reload,
// until the next method is saved.
const REPLACED_KEY = "pistfit-method-replaced";

export const METHOD_STORAGE_WORDS = {
  blocked: "This browser does not let the page keep methods (its storage is off or blocked): no method can " +
    "be saved or listed.",
  full: "The browser's storage for this page is full, so the method was not saved. Delete an engine you no " +
    "longer need, then save the method again.",
  damaged: (key) => "The methods saved in this browser could not be read: the stored data is damaged. It is " +
    "kept aside as it was (under " + key + "), and methods are saved anew from now on.",
  damagedKept: "The methods saved in this browser could not be read: the stored data is damaged, and there " +
    "is no room to keep it aside, so nothing is saved over it and no method can be saved.",
  unreadable: (count) => (count === 1 ? "One method" : count + " methods") + " saved in this browser cannot be " +
    "read by this page; " + (count === 1 ? "it is" : "they are") + " kept in the store as " +
    (count === 1 ? "it was" : "they were") + ".",
};

// Damaged data found once is said for as long as the page is open.
let damageFound = "";

// The stored methods, as they are (readable or not), or the reason there
// are none to write to: {stored, problem}, problem "", "blocked" or
// "damagedKept".
function readStore() {
  const { list, problem, asideKey } = readList(localStore(), METHODS_KEY, "methods", DAMAGED_KEY);
  if (problem !== "damaged")
    return { stored: list, problem };
  damageFound = METHOD_STORAGE_WORDS.damaged(asideKey);
  return { stored: [], problem: "" };
}

const problemWords = (problem) => problem === "" ? "" : METHOD_STORAGE_WORDS[problem];

// Listeners told of every write of the store from this tab.
const listeners = [];
export const onMethodsWritten = (listener) => listeners.push(listener);

// The methods written, those that cannot be read kept among them; "" or
// the words for why not.
function writeStore(methods, unreadable) {
  try {
    localStore().setItem(METHODS_KEY, JSON.stringify({ methods: [...methods, ...unreadable] }));
  } catch (e) {
    return writeFailed(e);
  }
  for (const listener of listeners)
    listener();
  return "";
}

// The methods that can be read, in the order saved, and the words for
// what is wrong with the store, "" when nothing is.
export function savedMethods() {
  const { stored, problem } = readStore();
  const unreadable = stored.filter((method) => !readableMethod(method)).length;
  const words = [problemWords(problem), damageFound, unreadable > 0 ? METHOD_STORAGE_WORDS.unreadable(unreadable) : ""];
  return { methods: stored.filter(readableMethod), problem: words.filter((w) => w !== "").join(" ") };
}

// The store read for a write: the readable methods and the others, or the
// words for why nothing may be written.
function storeToWrite() {
  const { stored, problem } = readStore();
  if (problem !== "")
    return { problem: problemWords(problem) };
  return { methods: stored.filter(readableMethod), unreadable: stored.filter((m) => !readableMethod(m)), problem: "" };
}

const writeFailed = (e) => e && e.name === "QuotaExceededError" ? METHOD_STORAGE_WORDS.full : METHOD_STORAGE_WORDS.blocked;

// The method written over by the last save, or null.
export function replacedMethod() {
  try {
    const method = JSON.parse(localStore().getItem(REPLACED_KEY));
    return readableMethod(method) ? method : null;
  } catch (e) {
    return null;
  }
}

function forgetReplaced() {
  try {
    localStore().removeItem(REPLACED_KEY);
  } catch (e) {
    // Nothing is kept to forget.
  }
}

// Keeps METHOD under its name, in the place of one of that name, which is
// kept first for its undo (without room for it, nothing is replaced); ""
// or the words for why not.
export function keepMethod(method) {
  const { methods, unreadable, problem } = storeToWrite();
  if (problem)
    return problem;
  const replaced = methodNamed(methods, method.name);
  if (replaced === null)
    forgetReplaced();
  else
    try {
      localStore().setItem(REPLACED_KEY, JSON.stringify(replaced));
    } catch (e) {
      return writeFailed(e);
    }
  const written = writeStore(withMethod(methods, method), unreadable);
  if (written !== "" && replaced !== null)
    forgetReplaced();
  return written;
}

// The method last written over put back in the place of the one that
// replaced it: {method, problem}, method null when there is none.
export function putBackMethod() {
  const method = replacedMethod();
  if (method === null)
    return { method: null, problem: "" };
  const { methods, unreadable, problem } = storeToWrite();
  const written = problem || writeStore(withMethod(methods, method), unreadable);
  if (written === "")
    forgetReplaced();
  return { method, problem: written };
}

// A backup's methods added to those kept (see mergeMethods):
// {added, already, renamed, problem}, nothing added when problem is not "".
export function addMethods(incoming) {
  const { methods, unreadable, problem } = storeToWrite();
  if (problem)
    return { added: [], already: [], renamed: [], problem };
  const merged = mergeMethods(methods, incoming);
  const written = merged.added.length > 0 ? writeStore(merged.methods, unreadable) : "";
  return written ? { added: [], already: [], renamed: [], problem: written } : { ...merged, problem: "" };
}
