// What the browser keeps about the engines' safety: when the last backup
// file was written, how many saves were made since, whether Safari's
// deletion was said, and the browser's answer when asked, at the first
// save of an engine, to keep the page's data.
const LAST_BACKUP_KEY = "pistfit-backup-last";
// {since, saves}: the time of the last backup (or of the first save, when
// there was none) and the saves since.
const SAVES_KEY = "pistfit-backup-saves";
const SAFARI_SAID_KEY = "pistfit-safari-said";
// "asked", then "granted" or "denied".
const KEEP_KEY = "pistfit-keep";

function read(key) {
  try {
    return window.localStorage.getItem(key);
  } catch (e) {
    return null;
  }
}

function write(key, text) {
  try {
    window.localStorage.setItem(key, text);
    return true;
  } catch (e) {
    // Without storage nothing of this is kept, and no engine either.
    return false;
  }
}

export function lastBackup() {
  const text = read(LAST_BACKUP_KEY);
  return text !== null && !Number.isNaN(Date.parse(text)) ? text : null;
}

export function savesSinceBackup() {
  try {
    const count = JSON.parse(read(SAVES_KEY));
    if (typeof count.since === "string" && Number.isInteger(count.saves))
      return count;
  } catch (e) {
    // A count that cannot be read starts again.
  }
  return null;
}

export function countSave() {
  const count = savesSinceBackup() || { since: lastBackup() || new Date().toISOString(), saves: 0 };
  write(SAVES_KEY, JSON.stringify({ since: count.since, saves: count.saves + 1 }));
}

export function markBackupWritten(written) {
  write(LAST_BACKUP_KEY, written);
  write(SAVES_KEY, JSON.stringify({ since: written, saves: 0 }));
}

export const safariSaid = () => read(SAFARI_SAID_KEY) !== null;
export const markSafariSaid = () => write(SAFARI_SAID_KEY, "said");

// "granted", "denied", or null before an answer.
export function keepAnswer() {
  const answer = read(KEEP_KEY);
  return answer === "granted" || answer === "denied" ? answer : null;
}

let answered = () => {};
export const onKeepAnswer = (listener) => {
  answered = listener;
};

// Asks the browser, once in its life, to keep the page's data rather
// than delete it when short of space; browsers without the question are
// not asked. Called at a save, never at a visit: a browser may ask its
// user, and a question at a visit is one nobody asked for.
export function askToKeepOnce() {
  const storage = navigator.storage;
  if (!storage || typeof storage.persist !== "function" || read(KEEP_KEY) !== null || !write(KEEP_KEY, "asked"))
    return;
  new Promise((resolve) => resolve(storage.persist())).then((granted) => {
    write(KEEP_KEY, granted ? "granted" : "denied");
    answered();
  }, () => {
    // No answer is none: nothing is said.
  });
}
