// Piston size grades against a bore, and the machinist's sizes to bore and
// hone to. Every size shown is one the program printed: a clearance of a
// grade is one run of the bore with the grade's end, a hone-to size one run
// of the piston with the target clearance.
//
// A grade is one line, "NAME SMALLEST LARGEST": the name first, then the
// two sizes, the three parted by blanks, by a comma and a blank (", ") or by
// a semicolon (with or without blanks around it), as "A, 85.960, 85.970" or
// "A;85.960;85.970". The two sizes may also be parted by a dash (a hyphen or
// an en dash, with or without blanks around it), as "2 79.975-79.985". A
// comma with no blank after it is a decimal comma, never a parting, so that
// "A;85,960;85,970" is refused with its fix, "A;85.960;85.970".
import { UNITS } from "./facts.js";
import { host, run } from "../host/program.js";
import { readInputs, argumentsFor } from "./args.js";
import { reportValues, isWithinRange, signOf } from "./report.js";
import { fitVerdict } from "./verdict.js";
import { capitalised, quoted, counted, fieldNote, partialReading } from "./words.js";

// --- Reading the grades. ------------------------------------------------------

const EXAMPLE_LINE = "“2 79.975 79.985”";
const ASK = "give the grade's name, in one word, then its smallest piston and its largest, parted by blanks, " +
  "by “, ” or by “;”, as " + EXAMPLE_LINE + ".";
const DECIMAL_COMMA_NOTE = " A comma with no blank after it is read as a decimal comma, not as a separator.";

// What parts a line: blanks, a comma with blanks after it, or a semicolon
// with any blanks around it. Each takes at least one character, so that a
// split never parts a line between two characters that touch.
const PARTING = /(\s*;\s*|\s*,\s+|\s+)/;

// Two sizes parted by a dash. The first must end in a digit or a point, so
// that the minus of an exponent ("1e-3") is never taken for the dash.
const DASHED_SIZES = /^(\S*[\d.])(\s*[-–]\s*)(\S+)$/;

// The line as [name, parting, smallest, parting, largest], the partings as
// typed, so that a fix rebuilds the line in the user's own form; or the
// words on why it is not one. A line of other than three parts may still be
// a name and two sizes parted by a dash, blanks around it or not.
function splitLine(text) {
  const pieces = text.split(PARTING);
  const parts = pieces.filter((_, i) => i % 2 === 0);
  if (parts.length === 3 && !parts.includes(""))
    return { pieces };
  const dashed = parts.length > 1 ? DASHED_SIZES.exec(pieces.slice(2).join("")) : null;
  if (dashed !== null && parts[0] !== "")
    return { pieces: [pieces[0], pieces[1], dashed[1], dashed[2], dashed[3]] };
  const what = parts.includes("") ? "a separator starts or ends it, or two stand with nothing between them"
    : "it has " + counted(parts.length, "part", "parts") + ", not 3";
  return { problem: what + "; " + ASK + (/,(?!\s)/.test(text) ? DECIMAL_COMMA_NOTE : "") };
}

// "1 millimetre", "85 millimetres": a number text as typed and its unit.
const amount = (text, unit) => text + " " + (/^\+?1$/.test(text) ? UNITS[unit].one : UNITS[unit].many);

// A size as the program reads it, and why it is not used: "" when it is
// read whole and above zero. `fix`: the size to write instead, or null.
async function readSize(text, unit, which) {
  const read = await host.readValue(text);
  const reading = partialReading({ name: "piston", text, unit, read });
  const named = which + " piston, " + quoted(text) + ",";
  const advice = reading !== null && reading.advice ? " " + reading.advice : "";
  if (reading !== null && reading.taken === null)
    return { text, read, fix: reading.fix, why: which + " piston is not read, since " + reading.reason + "." + advice };
  if (reading !== null)
    return { text, read, fix: reading.fix, why: named + " is not read whole, only as " + amount(reading.taken, unit) +
      ", since " + reading.reason + "." + advice };
  if (!(read.value > 0))
    return { text, read, fix: null, why: named + " reads as a value at or below zero, and a piston's size is above " +
      "zero." };
  return { text, read, why: "", fix: null };
}

// The words of a refusal say first that the line is not used, then why.
const refusal = (line, text, why, fix) =>
  ({ line, text, words: "Line " + line + " of the grades, " + quoted(text) + ", is not used: " + why, fix });


// The sizes their fixes write, the smallest first, or null when a fix is
// missing or does not give a size the program reads whole: a fix is offered
// only where it gives a line that reads.
async function mendedSizes(smallest, largest, unit) {
  if ([smallest, largest].some((size) => size.why !== "" && size.fix === null))
    return null;
  const mended = [];
  for (const size of [smallest, largest])
    mended.push(size.why === "" ? size : await readSize(size.fix, unit, ""));
  if (mended.some((size) => size.why !== ""))
    return null;
  const [first, second] = mended.map((size) => size.text);
  return mended[0].read.value > mended[1].read.value ? [second, first] : [first, second];
}

// A grade, or the refusal of its line.
async function readGradeLine(text, line, unit) {
  const split = splitLine(text);
  if (split.problem)
    return { refused: refusal(line, text, split.problem, null) };
  const [name, firstParting, smallestText, secondParting, largestText] = split.pieces;
  const smallest = await readSize(smallestText, unit, "its smallest");
  const largest = await readSize(largestText, unit, "its largest");
  const rebuilt = (first, second) => name + firstParting + first + secondParting + second;
  const faulty = [smallest, largest].filter((size) => size.why !== "");
  if (faulty.length > 0) {
    const why = faulty.map((size, i) => i === 0 ? size.why : capitalised(size.why)).join(" ");
    const mended = await mendedSizes(smallest, largest, unit);
    return { refused: refusal(line, text, why, mended === null ? null : rebuilt(...mended)) };
  }
  if (smallest.read.value > largest.read.value)
    return { refused: refusal(line, text, "its smallest piston, " + smallest.text + ", is larger than its largest, " +
      largest.text + ".", rebuilt(largest.text, smallest.text)) };
  return { grade: { name, line, smallest: smallest.text, largest: largest.text } };
}

// text: one grade a line, blank lines skipped; unit: the page unit of the
// sizes. A line is refused unless both its sizes are read whole, above zero,
// the smallest first.
export async function readGrades(text, unit) {
  const grades = [];
  const refused = [];
  const lines = text.split(/\r?\n/);
  for (const [i, raw] of lines.entries()) {
    const line = raw.trim();
    if (line === "")
      continue;
    const read = await readGradeLine(line, i + 1, unit);
    if (read.grade)
      grades.push(read.grade);
    else
      refused.push(read.refused);
  }
  return { grades, refused };
}

// The grades' text with each refused line ({line, fix}) in its fix's place.
export function gradesWithFixes(text, refusals) {
  const lines = text.split(/\r?\n/);
  for (const { line, fix } of refusals)
    lines[line - 1] = fix;
  return lines.join("\n");
}

// --- Grades against the band. -------------------------------------------------

// The clearance of the bore with one piston, as printed, and the run's
// arguments; the clearance is null when the run gives no report within the
// program's numbers.
async function clearanceWith(bore, pistonText, pistonUnit) {
  const inputs = await readInputs([
    { name: "bore", text: bore.text, unit: bore.unit },
    { name: "piston", text: pistonText, unit: pistonUnit },
  ]);
  const args = argumentsFor(inputs);
  const values = reportValues(await run(args));
  return { clearance: values !== null && isWithinRange(values) ? values.clearance : null, args };
}

// Whole when both ends are within the band; none when even the loosest end
// is too tight, or even the tightest too loose; else in part.
function fitOfEnds(tightest, loosest, band) {
  const tight = fitVerdict(tightest, band).verdict;
  const loose = fitVerdict(loosest, band).verdict;
  if (tight === "within" && loose === "within")
    return "whole";
  if (loose === "tight" || loose === "wont-fit" || tight === "loose")
    return "none";
  return "part";
}

// bore: {text, unit}, the row's bore as typed; band: a usable band or null.
// The largest piston of a grade gives its tightest clearance, the smallest
// its loosest. A grade whose runs give no report has fit null and no ends.
export async function gradeFits(bore, grades, gradesUnit, band) {
  if (band === null)
    return [];
  const fits = [];
  for (const grade of grades) {
    const tightest = await clearanceWith(bore, grade.largest, gradesUnit);
    const loosest = await clearanceWith(bore, grade.smallest, gradesUnit);
    const worked = tightest.clearance !== null && loosest.clearance !== null;
    fits.push({
      name: grade.name,
      fit: worked ? fitOfEnds(tightest.clearance, loosest.clearance, band) : null,
      tightest: tightest.clearance,
      loosest: loosest.clearance,
      args: [tightest.args, loosest.args],
    });
  }
  return fits;
}

// "1", "1 and 2", "1, 2 and 3".
function listed(names) {
  if (names.length === 1)
    return names[0];
  return names.slice(0, -1).join(", ") + " and " + names[names.length - 1];
}

// "Grade A", "grades A and b": only the word "grade" takes the sentence's
// case, since a name is the user's text and is shown as typed.
const gradesNamed = (names, word = "Grade") => word + (names.length === 1 ? " " : "s ") + listed(names);
const fitsVerb = (names) => names.length === 1 ? " fits" : " fit";

// The words of a row's grades: those that fit wholly, then those in part.
export function gradesWords(fits) {
  if (fits.length === 0)
    return "";
  const named = (fit) => fits.filter((f) => f.fit === fit).map((f) => f.name);
  const whole = named("whole");
  const part = named("part");
  const unknown = named(null);
  let words;
  if (whole.length > 0 && part.length > 0)
    words = gradesNamed(whole) + fitsVerb(whole) + " wholly, " + gradesNamed(part, "grade") + " in part.";
  else if (whole.length > 0)
    words = gradesNamed(whole) + fitsVerb(whole) + " wholly.";
  else if (part.length > 0)
    words = "No grade fits wholly; " + gradesNamed(part, "grade") + fitsVerb(part) + " in part.";
  else
    words = "No grade fits the band.";
  if (unknown.length > 0)
    words += " The fit of " + gradesNamed(unknown, "grade") + " could not be worked out.";
  return words;
}

// --- Bore-to and hone-to. ----------------------------------------------------

// A value of the bore-to card as the program reads it, or the words on why
// it cannot be used. `atOrBelowZero` says whether a value at or below zero
// is one.
async function readCardValue(entry, what, atOrBelowZero) {
  if (entry.text.trim() === "")
    return { problem: "Give the " + what + "." };
  const [input] = await readInputs([entry]);
  const reading = partialReading(input);
  if (reading !== null)
    return { problem: "The " + what + " " + quoted(entry.text) + ": " + fieldNote(input) };
  if (!atOrBelowZero && !(input.read.value > 0))
    return { problem: "The " + what + " reads as a value at or below zero; it must be above zero." };
  return { input };
}

// The run that gives the piston plus the target, and which of its printed
// values that is. The program computes only from values above zero, so a
// target below zero is given by its size and the piston stands as the bore:
// the piston it prints is the hone-to size. A target of zero hones to the
// piston itself, as the program prints it when it is given as both.
async function honeToRun(piston, target) {
  const sign = Math.sign(target.read.value);
  const asBore = { ...piston, name: "bore" };
  if (sign > 0)
    return { inputs: [piston, target], printed: "bore" };
  if (sign < 0) {
    const size = target.text.trim().replace(/^-/, "");
    return { inputs: [asBore, ...await readInputs([{ name: "clearance", text: size, unit: target.unit }])], printed: "piston" };
  }
  return { inputs: [piston, asBore], printed: "bore" };
}

// One run's printed value, above zero; null with the words when there is none.
async function printedSize(inputs, printed, what) {
  const args = argumentsFor(inputs);
  const values = reportValues(await run(args));
  if (values === null || !isWithinRange(values))
    return { args, size: null, problem: "The " + what + " size could not be worked out from these values." };
  if (signOf(values[printed]) <= 0)
    return { args, size: null, problem: "The " + what + " size comes out at or below zero: check the values." };
  return { args, size: values[printed], problem: "" };
}

const noSizes = (problem, args = []) => ({ honeTo: null, boreTo: null, args, problem });

// piston, target, allowance: {text, unit}. The hone-to size is the piston
// plus the target clearance; the bore-to size, the hone-to size less the
// honing allowance, from the hone-to size as printed in the piston's system
// of units. An allowance of "" or zero bores to the hone-to size itself; one
// below zero is refused, since the hone only takes metal away.
export async function boreToSizes(piston, target, allowance) {
  const pistonRead = await readCardValue({ name: "piston", ...piston }, "piston", false);
  if (pistonRead.problem)
    return noSizes(pistonRead.problem);
  const targetRead = await readCardValue({ name: "clearance", ...target }, "target clearance", true);
  if (targetRead.problem)
    return noSizes(targetRead.problem);
  let allowanceRead = null;
  if (allowance.text.trim() !== "") {
    allowanceRead = await readCardValue({ name: "clearance", ...allowance }, "honing allowance", true);
    if (allowanceRead.problem)
      return noSizes(allowanceRead.problem);
    if (allowanceRead.input.read.value < 0)
      return noSizes("The honing allowance reads as a value below zero: the hone takes metal away, so give it as zero or more.");
  }
  const { inputs, printed } = await honeToRun(pistonRead.input, targetRead.input);
  const honed = await printedSize(inputs, printed, "hone-to");
  if (honed.size === null)
    return noSizes(honed.problem, [honed.args]);
  if (allowanceRead === null || allowanceRead.input.read.value === 0)
    return { honeTo: honed.size, boreTo: honed.size, args: [honed.args], problem: "" };
  const system = UNITS[piston.unit].program;
  const honeToBore = await readInputs([{ name: "bore", text: honed.size[system === "in" ? 0 : 1], unit: system }]);
  const bored = await printedSize([...honeToBore, allowanceRead.input], "piston", "bore-to");
  return { honeTo: honed.size, boreTo: bored.size, args: [honed.args, bored.args], problem: bored.problem };
}
