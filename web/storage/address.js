// The engine in the page's address, to bookmark or send: the link of the
// state (logic/record.js), written as the user types, and read back.
import { UNITS } from "../logic/facts.js";
import { linkQuery, recordOfLink, linkHoldsRecord } from "../logic/record.js";
import { quoted } from "../logic/words.js";
import { state } from "../state.js";
import { $ } from "../widgets/dom.js";

// Past 8 KB an address is refused by many servers (8 KB is about the
// request line nginx and Apache httpd take unless told otherwise; see
// site/SERVING.md) and cut by some messages, so the page says so while the
// address is that long, in the link's note, after what the opened link
// dropped.
const LONG_ADDRESS_BYTES = 8 * 1024;
const LONG_ADDRESS_WORDS = "This engine's link is longer than 8 KB, and some servers, browsers and messages refuse or cut " +
  "a link that long: a backup file or the CSV carries the engine whole.";
// The address is percent-encoded, so each of its characters is a byte.
const isLong = (address) => address.length > LONG_ADDRESS_BYTES;
function showAddressLength(address) {
  const note = $("link-note");
  const before = note.textContent.replace(LONG_ADDRESS_WORDS, "").trim();
  const words = isLong(address) ? [before, LONG_ADDRESS_WORDS].filter((text) => text !== "").join(" ") : before;
  if (note.textContent !== words)
    note.textContent = words;
}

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
  showAddressLength(window.location.href);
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

// Whether the address holds an engine at all: one with none of the page's
// keys opens as a plain visit.
export const addressHolds = linkHoldsRecord;

// The record a link holds, read over the current state's units; the words
// for a long address last among its problems.
export function recordOfAddress(search) {
  const link = recordOfLink(search, state, unknownUnitWords);
  if (isLong(window.location.href))
    link.problems.push(LONG_ADDRESS_WORDS);
  return link;
}
