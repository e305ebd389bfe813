// A unit changed where values are already typed: the numbers stay as
// typed, read in the new unit, since a unit is most often chosen for what
// was just typed. The note beside says so, and offers to convert them
// instead, so that values that meant the old unit keep their meaning.
import { UNITS } from "../logic/facts.js";
import { convertLengths } from "../logic/convert.js";
import { quoted } from "../logic/words.js";

const short = (unit) => UNITS[unit].short;
const same = (a, b) => a.length === b.length && a.every((text, i) => text === b[i]);

// change: {select, from, to, current, what, note, apply}; current(), the
// values the unit is of as they stand; apply(unit, texts, how), the
// panel's edit of the unit and its values, how "typed" (the unit chosen)
// or "replaced" (the values converted, undoably).
export async function changeUnit({ select, from, to, current, what, note, apply }) {
  const texts = current();
  note.replaceChildren();
  apply(to, texts, "typed");
  const given = texts.filter((text) => text.trim() !== "");
  if (given.length === 0)
    return;
  const kept = given.map(quoted).join(", ") + (given.length === 1 ? " is" : " are") + " kept as typed, now read as " +
    short(to) + ".";
  let converted = null;
  try {
    converted = await convertLengths(texts, from, to);
  } catch (e) {
    converted = null;
  }
  // A later choice or a value typed while the program ran holds.
  if (select.value !== to || !same(current(), texts))
    return;
  if (converted === null) {
    note.replaceChildren("The numbers of " + what + ": " + kept + " They cannot be converted from " + short(from) +
      ", as each must be a plain number to be.");
    return;
  }
  const intoTexts = converted.map(({ text }) => text);
  const how = converted.every(({ exact }) => exact) ? "" : " (by the program, to the places it prints)";
  const pairs = texts.map((text, i) => [text.trim(), intoTexts[i]]).filter(([text]) => text !== "")
    .map(([text, into]) => text + " " + short(from) + " is " + into + " " + short(to));
  const button = Object.assign(document.createElement("button"), {
    type: "button", className: "secondary convert-units", textContent: "Convert from " + short(from) + how,
  });
  button.addEventListener("click", () => {
    // Typing after the choice is never dropped: the offer then goes.
    if (!same(current(), texts) || select.value !== to) {
      note.replaceChildren("The values of " + what + " were edited since, so they are left as they are.");
      return;
    }
    note.replaceChildren("Converted " + what + " from " + short(from) + how + ": " + pairs.join(", ") + ".");
    apply(to, intoTexts, "replaced");
  });
  note.replaceChildren("The numbers of " + what + ": " + kept + " If they were in " + short(from) + ": " +
    pairs.join(", ") + ". ", button);
}
