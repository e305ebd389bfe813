// The argument vector: from the values typed in the page's units to the
// program's words, and back from a vector of the page's own shape.
import { DIMENSIONS, UNITS, dimensionNamed } from "./facts.js";
import { host } from "../host/program.js";

// The number part of a value text as the program's reader takes it: sign,
// digits, point, digits, exponent.
const NUMBER_PARTS = /^(\s*[+-]?)(\d*)(?:\.(\d*))?([eEdD].*)?$/;

// The number part with its decimal point moved `places` to the right
// (negative: left), in the text itself, so that nothing is rounded.
function movePoint(number, places) {
  const parts = NUMBER_PARTS.exec(number);
  if (parts === null)
    return number;
  const whole = parts[2];
  const fraction = parts[3] || "";
  const digits = whole + fraction;
  const point = whole.length + places;
  let moved;
  if (point <= 0)
    moved = "0." + "0".repeat(-point) + digits;
  else if (point >= digits.length)
    moved = digits + "0".repeat(point - digits.length);
  else
    moved = digits.slice(0, point) + "." + digits.slice(point);
  // No leading zeros but the one before a point.
  moved = moved.replace(/^0+(?=\d)/, "");
  return parts[1] + moved + (parts[4] || "");
}

// The value text as the program is to get it: for thou and µm the point of
// the part the program reads moves three places left.
export function programText(text, readLength, unit) {
  const shift = UNITS[unit].shift;
  if (shift === 0 || readLength === 0)
    return text;
  return movePoint(text.slice(0, readLength), -shift) + text.slice(readLength);
}

// The text typed in `unit` that gave this program text.
export function typedText(text, readLength, unit) {
  const shift = UNITS[unit].shift;
  if (shift === 0 || readLength === 0)
    return text;
  return movePoint(text.slice(0, readLength), shift) + text.slice(readLength);
}

// The given values of the form or a row (entries: {name, text, unit}),
// each with what the program's reader makes of it and the text the
// program gets. Empty texts are not given.
export async function readInputs(entries) {
  const inputs = [];
  for (const { name, text, unit } of entries) {
    if (text === "")
      continue;
    const read = await host.readValue(text);
    inputs.push({ name, text, unit, read, programText: programText(text, read.length, unit) });
  }
  return inputs;
}

// The argument vector: each value behind -m or -i where its unit differs
// from the one in force (inches at the start).
export function argumentsFor(inputs) {
  const args = [];
  let unit = "in";
  for (const input of inputs) {
    const wanted = UNITS[input.unit].program;
    if (wanted !== unit) {
      args.push(wanted === "mm" ? "-m" : "-i");
      unit = wanted;
    }
    args.push("-" + dimensionNamed(input.name).letter, input.programText);
  }
  return args;
}

// The values an argument vector stands for, in the program's units, when
// it has the shape the page itself writes; null for any other vector.
export function entriesOfArguments(args) {
  const entries = [];
  let unit = "in";
  for (let i = 0; i < args.length; i++) {
    if (args[i] === "-m" || args[i] === "-i") {
      unit = args[i] === "-m" ? "mm" : "in";
      continue;
    }
    const dimension = DIMENSIONS.find((d) => "-" + d.letter === args[i]);
    if (!dimension || i + 1 === args.length || args[i + 1] === "" ||
        entries.some((entry) => entry.name === dimension.name))
      return null;
    entries.push({ name: dimension.name, text: args[++i], unit });
  }
  return entries;
}

// The command as a POSIX shell would need it typed.
export function commandLine(args) {
  const word = (w) => /^[A-Za-z0-9_.,+:\/=-]+$/.test(w) ? w : "'" + w.replace(/'/g, "'\\''") + "'";
  return ["pistfit", ...args].map(word).join(" ");
}
