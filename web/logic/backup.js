// A backup file of the engines kept in the browser: written with its
// format's name and version, the time it was written and each engine's
// entry as stored, then the measuring methods kept, in one order of keys,
// so that its bytes depend on the engines, the methods and the time alone; read back only when it is whole, of this
// format and of a version this page reads, and otherwise refused in words.
// Also when a backup is due, and whether the browser is Safari. The page
// loads this after its first answer; the shape of an entry the store
// keeps is the store's (storage/engines.js, which the first answer needs),
// and is handed to readBackup.
import { isObject } from "./facts.js";
import { readableMethod } from "./methods.js";

export const BACKUP_FORMAT = "pistfit-backup";
export const BACKUP_VERSION = 1;

// A value with the keys of every object in code-point order.
function sortedKeys(value) {
  if (Array.isArray(value))
    return value.map(sortedKeys);
  if (!isObject(value))
    return value;
  const keys = Object.keys(value).sort((a, b) => (a > b) - (a < b));
  return Object.fromEntries(keys.map((key) => [key, sortedKeys(value[key])]));
}

// Two records are the same engine when they hold the same values,
// whatever the order of their keys.
export const recordKey = (record) => JSON.stringify(sortedKeys(record));

const entryOrder = (a, b) => (a.savedAt > b.savedAt) - (a.savedAt < b.savedAt) || (a.id > b.id) - (a.id < b.id);

const nameOrder = (a, b) => (a.name > b.name) - (a.name < b.name);
const listText = (lines) => "[" + (lines.length ? "\n" + lines.join(",\n") + "\n" : "") + "]";

// The file's text: its head, then one engine to a line, the earliest saved
// first, then one method to a line by name, when there are any (a file of
// no methods is as the page wrote it before it kept methods). `written`
// is the time as ISO text.
export function backupText(entries, written, methods = []) {
  const head = JSON.stringify({ format: BACKUP_FORMAT, version: BACKUP_VERSION, written });
  const lines = [...entries].sort(entryOrder)
    .map(({ id, savedAt, record }) => JSON.stringify(sortedKeys({ id, savedAt, record })));
  const methodLines = [...methods].sort(nameOrder).map(({ name, values }) => JSON.stringify(sortedKeys({ name, values })));
  return head.slice(0, -1) + ',"engines":' + listText(lines) +
    (methodLines.length ? ',"methods":' + listText(methodLines) : "") + "}\n";
}

const twoDigits = (n) => String(n).padStart(2, "0");

// The file's name, after the local date of `date`, a Date.
export const backupFileName = (date) =>
  "pistfit-backup-" + date.getFullYear() + "-" + twoDigits(date.getMonth() + 1) + "-" + twoDigits(date.getDate()) + ".json";

// Whether a text that JSON does not read ends before its brackets are
// closed, none closing out of turn and none inside a string counted: a
// file cut short. (A cut in a string is a cut inside the file's braces.)
function endsOpen(text) {
  const open = [];
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (inString) {
      if (c === "\\")
        i++;
      else if (c === '"')
        inString = false;
    } else if (c === '"') {
      inString = true;
    } else if (c === "{" || c === "[") {
      open.push(c === "{" ? "}" : "]");
    } else if (c === "}" || c === "]") {
      if (open.pop() !== c)
        return false;
    }
  }
  return open.length > 0;
}

// How every backup begins, whatever the blanks between its words.
const BACKUP_START = new RegExp('^\\s*\\{\\s*"format"\\s*:\\s*"' + BACKUP_FORMAT + '"');
const COMPACT_START = '{"format":"' + BACKUP_FORMAT + '"';
const startsAsBackup = (text) => BACKUP_START.test(text) || COMPACT_START.startsWith(text.trim());

const NOTHING_CHANGED = " Nothing was taken from it; the engines kept here are as they were.";

export const BACKUP_PROBLEM_WORDS = {
  empty: () => "This file is empty: it holds no engines." + NOTHING_CHANGED,
  truncated: () => "This backup file is cut short (truncated): it ends before its last engine does, as a " +
    "download or copy that stopped part way leaves it." + NOTHING_CHANGED,
  notJson: () => "This file is damaged or not a backup of engines: it is not JSON text." + NOTHING_CHANGED,
  foreign: ({ format }) => "This file is not a backup of these engines: it is JSON of another kind (" +
    (typeof format === "string" ? "its format is “" + format + "”" : "it names no format") + ", not “" +
    BACKUP_FORMAT + "”)." + NOTHING_CHANGED,
  newer: ({ version }) => "This backup was written by a newer version of the page (backup version " + version +
    "; this page reads version " + BACKUP_VERSION + "). Reload the page for its newest version and open the file " +
    "again." + NOTHING_CHANGED,
  damaged: ({ at }) => "This backup file is damaged: " + (at === null ? "its version or its list of engines cannot be read." :
    "its engine " + at + " is not an engine's record.") + NOTHING_CHANGED,
  damagedMethods: ({ at }) => "This backup file is damaged: " + (at === null ? "its list of methods cannot be read." :
    "its method " + at + " is not a measuring method.") + NOTHING_CHANGED,
};

const refused = (problem, details = {}) =>
  ({ engines: null, methods: null, problem, words: BACKUP_PROBLEM_WORDS[problem](details) });

// A backup file's text read: {engines, methods, problem, words}, its
// entries ({id, savedAt, record}), its methods ({name, values}; none in a
// file written before the page kept methods) and null, or nulls and the
// kind of problem (a key of BACKUP_PROBLEM_WORDS) with its words. A file is
// taken whole or not at all: each of its entries must be one the store
// keeps (`isEntry`), each of its methods one the page reads.
export function readBackup(contents, isEntry) {
  // A text editor may have put a byte-order mark before it.
  const text = contents.replace(/^\uFEFF/, "");
  if (text.trim() === "")
    return refused("empty");
  let file;
  try {
    file = JSON.parse(text);
  } catch (e) {
    return refused(startsAsBackup(text) && endsOpen(text) ? "truncated" : "notJson");
  }
  if (!isObject(file) || file.format !== BACKUP_FORMAT)
    return refused("foreign", { format: isObject(file) ? file.format : undefined });
  if (typeof file.version === "number" && file.version > BACKUP_VERSION)
    return refused("newer", { version: file.version });
  if (file.version !== BACKUP_VERSION || !Array.isArray(file.engines))
    return refused("damaged", { at: null });
  const at = file.engines.findIndex((entry) => !isEntry(entry));
  if (at >= 0)
    return refused("damaged", { at: at + 1 });
  if (!Object.hasOwn(file, "methods"))
    return { engines: file.engines, methods: [], problem: null, words: "" };
  if (!Array.isArray(file.methods))
    return refused("damagedMethods", { at: null });
  const methodAt = file.methods.findIndex((method) => !readableMethod(method));
  if (methodAt >= 0)
    return refused("damagedMethods", { at: methodAt + 1 });
  return { engines: file.engines, methods: file.methods, problem: null, words: "" };
}

// When a backup is due: seven days or thirty saves since the last one, or
// since the first save when there has been none.
export const BACKUP_DUE_DAYS = 7;
export const BACKUP_DUE_SAVES = 30;
const DAY_MS = 24 * 60 * 60 * 1000;

// count: {since, saves}, since as ISO text; last: the last backup's time
// as ISO text, or null; now: a Date. The reminder's words, or "".
export function backupReminder(count, last, now) {
  const days = Math.floor((now.getTime() - Date.parse(count.since)) / DAY_MS);
  let why = "";
  if (days >= BACKUP_DUE_DAYS)
    why = last === null ? "none has been written yet, and the first engine was saved " + days + " days ago" :
      "the last was written " + days + " days ago";
  else if (count.saves >= BACKUP_DUE_SAVES)
    why = last === null ? "none has been written yet, and " + count.saves + " changes have been saved" :
      count.saves + " changes were saved since the last";
  return why === "" ? "" : "A backup is due: " + why +
    ". Save a backup file: it is the copy of these engines that outlasts this browser's storage.";
}

// Safari, by its user agent: the other browsers built on the same engine
// name themselves beside it.
export const isSafariAgent = (userAgent) => /\bVersion\/[\d.]+.*\bSafari\//.test(userAgent) &&
  !/\b(?:Chrome|Chromium|CriOS|FxiOS|EdgiOS|Edg|OPR|Android)\b/.test(userAgent);
