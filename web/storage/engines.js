// The engines kept in the browser: each engine's record with its id and
// the time it was last saved, under one key. Every save reads the key
// afresh, so that two pages of the site never write over each other's
// engines; an entry this page cannot read is set aside as it was, and
// listed as damaged. What cannot be kept is said in words, and the page
// keeps what it shows.
import { isObject } from "../logic/facts.js";
import { countSave, askToKeepOnce } from "./backup.js";
import { localStore, setAside, readList } from "./store.js";

const ENGINES_KEY = "pistfit-engines";
// Where stored data that cannot be read is set aside, under the time it
// was found, so that no damaged data is ever written over.
const DAMAGED_KEY = "pistfit-engines-damaged";
// The engine last opened or changed, for a visit without a link.
const LAST_KEY = "pistfit-last-engine";
// In the tab's own storage: its engine and the address it last wrote, so
// that a reload opens the engine rather than a copy of its link.
const TAB_KEY = "pistfit-tab-engine";

export const STORAGE_WORDS = {
  blocked: "This browser does not let the page keep engines (its storage is off or blocked): " +
    "this engine is only in this page and its address. Copy the link to keep it.",
  full: "The browser's storage for this page is full, so the last change was not saved; it is still " +
    "on the page. Delete an engine you no longer need, or copy the link to keep this one.",
  damaged: "The engines saved in this browser could not be read: the stored data is damaged. It is kept " +
    "aside as it was (under pistfit-engines-damaged and the time), and engines are saved anew from now on.",
  damagedKept: "The engines saved in this browser could not be read: the stored data is damaged, and " +
    "there is no room to keep it aside, so nothing is saved over it. This engine is only in this " +
    "page and its address.",
};

// An entry the page can list and open: its record's sheet has a header,
// whose every value is a text (the engine's name and date among them).
export const readable = (entry) => isObject(entry) && typeof entry.id === "string" &&
  typeof entry.savedAt === "string" && isObject(entry.record) && isObject(entry.record.sheet) &&
  isObject(entry.record.sheet.header) && Object.values(entry.record.sheet.header).every((text) => typeof text === "string");

// The engine's name in an entry of any shape, or "" when none can be read.
function nameInEntry(entry) {
  const name = [entry, "record", "sheet", "header", "engine"].reduce((at, key) => isObject(at) ? at[key] : undefined);
  return typeof name === "string" ? name : "";
}

// Damaged data found once is said for as long as the page is open, though
// it is then set aside and no longer in the way: the store's problem, and
// each entry set aside, {name, key}.
let damageFound = "";
const entriesSetAside = [];

// The entries that can be read, those that cannot set aside (together, as
// a store of their own) and taken out of the store; when there is no room
// to set them aside they stay where they are.
function setAsideUnreadable(local, entries) {
  const unreadable = entries.filter((entry) => !readable(entry));
  if (unreadable.length === 0)
    return entries;
  const key = setAside(local, DAMAGED_KEY, JSON.stringify({ engines: unreadable }));
  const kept = entries.filter(readable);
  if (key === null || writeStore(kept) !== "") {
    if (key !== null)
      local.removeItem(key);
    return entries;
  }
  for (const entry of unreadable)
    entriesSetAside.push({ name: nameInEntry(entry), key });
  return kept;
}

// The stored entries, or the reason there are none to write to:
// {entries, problem} with problem "", "blocked", "damaged" or
// "damagedKept" (the damaged data could not be set aside).
function readStore() {
  const local = localStore();
  const { list, problem } = readList(local, ENGINES_KEY, "engines", DAMAGED_KEY);
  if (problem === "damaged" || problem === "damagedKept")
    damageFound = problem;
  return { entries: problem === "" ? setAsideUnreadable(local, list) : [], problem };
}

// The problem's words, or "" when the entries were written.
function writeStore(entries) {
  try {
    localStore().setItem(ENGINES_KEY, JSON.stringify({ engines: entries }));
    return "";
  } catch (e) {
    return e && e.name === "QuotaExceededError" ? STORAGE_WORDS.full : STORAGE_WORDS.blocked;
  }
}

// The engines that can be read, the last saved first; the damaged ones,
// {name, key}: each one's name, or "", and the key it is kept aside under,
// or null when it is still in the store; and the words for what is wrong
// with the storage.
export function savedEngines() {
  const { entries, problem: now } = readStore();
  const problem = now || damageFound;
  const engines = entries.filter(readable).sort((a, b) => (a.savedAt < b.savedAt) - (a.savedAt > b.savedAt));
  const damaged = [...entriesSetAside, ...entries.filter((entry) => !readable(entry))
    .map((entry) => ({ name: nameInEntry(entry), key: null }))];
  return { engines, damaged, problem: problem ? STORAGE_WORDS[problem] : "" };
}

export const savedEngine = (id) => savedEngines().engines.find((entry) => entry.id === id) || null;

// Saves the engine's record under its id; "" or the words for why not.
export function saveEngine(id, record) {
  const { entries, problem } = readStore();
  if (problem === "blocked" || problem === "damagedKept")
    return STORAGE_WORDS[problem];
  const entry = { id, savedAt: new Date().toISOString(), record };
  const at = entries.findIndex((stored) => readable(stored) && stored.id === id);
  if (at >= 0)
    entries[at] = entry;
  else
    entries.push(entry);
  const written = writeStore(entries);
  if (written === "") {
    rememberLast(id);
    countSave();
    askToKeepOnce();
  }
  return written || (problem ? STORAGE_WORDS[problem] : "");
}

// Adds the entries of a backup as engines of their own, each under a new
// id, but for those whose record is one kept already (by `recordKey`, the
// backup's own comparison): {added, already, problem}, problem "" or the
// words for why nothing was added.
export function addEngines(added, recordKey) {
  const { entries, problem } = readStore();
  if (problem === "blocked" || problem === "damagedKept")
    return { added: 0, already: 0, problem: STORAGE_WORDS[problem] };
  const kept = new Set(entries.filter(readable).map((entry) => recordKey(entry.record)));
  let count = 0;
  for (const { savedAt, record } of added) {
    const key = recordKey(record);
    if (kept.has(key))
      continue;
    kept.add(key);
    entries.push({ id: newEngineId(), savedAt, record });
    count++;
  }
  const written = count > 0 ? writeStore(entries) : "";
  if (written === "" && count > 0)
    askToKeepOnce();
  return written ? { added: 0, already: 0, problem: written } : { added: count, already: added.length - count, problem: "" };
}

// Takes the engine out of storage; {entry, problem}: the entry, to put
// back, and the words for why it could not be taken out.
export function deleteEngine(id) {
  const { entries, problem } = readStore();
  const at = entries.findIndex((stored) => readable(stored) && stored.id === id);
  if (problem || at < 0)
    return { entry: null, problem: problem ? STORAGE_WORDS[problem] : "" };
  const [entry] = entries.splice(at, 1);
  const written = writeStore(entries);
  return { entry: written ? null : entry, problem: written };
}

// Puts a deleted engine back as it was saved.
export function putBack(entry) {
  const { entries, problem } = readStore();
  if (problem === "blocked" || problem === "damagedKept")
    return STORAGE_WORDS[problem];
  if (!entries.some((stored) => readable(stored) && stored.id === entry.id))
    entries.push(entry);
  return writeStore(entries);
}

export const newEngineId = () => Date.now().toString(36) + "-" + Math.random().toString(36).slice(2, 10);

function rememberLast(id) {
  try {
    localStore().setItem(LAST_KEY, id);
  } catch (e) {
    // The next visit then opens the last saved engine.
  }
}

export function lastEngineId() {
  try {
    return localStore().getItem(LAST_KEY);
  } catch (e) {
    return null;
  }
}

// The tab keeps its engine's id with the addresses it wrote for it: a
// reload may come back to one a moment old, since the browser can take
// the reload before the latest address reaches it.
const TAB_QUERIES_KEPT = 20;

export function rememberTab(id, query) {
  const tab = tabEngine();
  const queries = tab !== null && tab.id === id ? tab.queries.filter((q) => q !== query) : [];
  queries.push(query);
  try {
    window.sessionStorage.setItem(TAB_KEY, JSON.stringify({ id, queries: queries.slice(-TAB_QUERIES_KEPT) }));
  } catch (e) {
    // A reload then opens the link as an engine of its own.
  }
}

export function tabEngine() {
  try {
    const tab = JSON.parse(window.sessionStorage.getItem(TAB_KEY));
    const valid = isObject(tab) && typeof tab.id === "string" && Array.isArray(tab.queries) &&
      tab.queries.every((q) => typeof q === "string");
    return valid ? tab : null;
  } catch (e) {
    return null;
  }
}
