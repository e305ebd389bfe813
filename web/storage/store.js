// What the stores of the page share: the browser's storage, and a list
// kept as JSON under one key, whose text, when it cannot be read, is set
// aside as it was before anything is written where it was.
import { isObject } from "../logic/facts.js";

// The browser's storage, or null where the page may not reach it; a
// store read through null is then blocked.
export function localStore() {
  try {
    return window.localStorage;
  } catch (e) {
    return null;
  }
}

// Keeps TEXT under a key of its own, PREFIX and the time it was found;
// the key, or null when there is no room.
export function setAside(local, prefix, text) {
  const at = prefix + " " + new Date().toISOString();
  let key = at;
  for (let n = 2; local.getItem(key) !== null; n++)
    key = at + " " + n;
  try {
    local.setItem(key, text);
    return key;
  } catch (e) {
    return null;
  }
}

// The list under KEY, in FIELD of its JSON: {list, problem, asideKey}, the
// problem "", "blocked", "damaged" (the text set aside under asideKey) or
// "damagedKept" (no room to set it aside, so it stays where it is).
export function readList(local, key, field, asidePrefix) {
  let text;
  try {
    text = local.getItem(key);
  } catch (e) {
    return { list: [], problem: "blocked" };
  }
  if (text === null)
    return { list: [], problem: "" };
  let stored = null;
  try {
    stored = JSON.parse(text);
  } catch (e) {
    stored = null;
  }
  if (isObject(stored) && Array.isArray(stored[field]))
    return { list: stored[field], problem: "" };
  const asideKey = setAside(local, asidePrefix, text);
  if (asideKey === null)
    return { list: [], problem: "damagedKept" };
  local.removeItem(key);
  return { list: [], problem: "damaged", asideKey };
}
