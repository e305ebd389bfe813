// The engine in the page's address, to bookmark or send: the link of the
// state (logic/record.js), written as the user types, and read back.
import { UNITS } from "../logic/facts.js";
import { linkQuery, recordOfLink } from "../logic/record.js";
import { quoted } from "../logic/words.js";
import { state } from "../state.js";

// The address of the state, whole.
export const addressOf = () => {
  const query = linkQuery(state);
  return window.location.origin + window.location.pathname + (query ? "?" + query : "");
};

// The address bar shows the state. While the user types it changes at
// most a few times a second, since browsers ignore a page that changes it
// too often; the last change is always written.
const TYPING_WRITE_MS = 250;
let writeTimer = null;
let writtenAt = -Infinity;

// Writes the address now; returns its query.
export function writeAddress() {
  clearTimeout(writeTimer);
  writeTimer = null;
  writtenAt = performance.now();
  const query = linkQuery(state);
  history.replaceState(null, "", window.location.pathname + (query ? "?" + query : ""));
  return query;
}

// Writes the address now or, when it was written a moment ago, at the end
// of that moment; `written` gets the query.
export function writeAddressSoon(written) {
  if (writeTimer !== null)
    return;
  const wait = writtenAt + TYPING_WRITE_MS - performance.now();
  if (wait <= 0)
    written(writeAddress());
  else
    writeTimer = setTimeout(() => written(writeAddress()), wait);
}

const unknownUnitWords = (unit, used) => "The link's unit " + quoted(unit) + " is not one the page knows (" +
  Object.values(UNITS).map(({ label }) => label).join(", ") + "); " + UNITS[used].many + " are used instead.";

// Whether the address holds an engine at all.
export const addressHolds = (search) => [...new URLSearchParams(search).keys()].length > 0;

// The record a link holds, read over the current state's units.
export const recordOfAddress = (search) => recordOfLink(search, state, unknownUnitWords);
