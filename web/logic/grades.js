// Piston size grades against a bore, and the machinist's sizes to bore and
// hone to. Every size shown is one the program printed: a clearance of a
// grade is one run of the bore with the grade's end, a hone-to size one run
// of the piston with the target clearance.
//
// A grade is one line, "NAME SMALLEST LARGEST": the name is the line's first
// word, and the two sizes follow, parted by blanks or by a dash (a hyphen or
// an en dash, with or without blanks around it), as "2 79.975-79.985".
import { UNITS } from "./facts.js";
import { host, run } from "../host/program.js";
import { readInputs, argumentsFor } from "./args.js";
import { reportValues, isWithinRange, signOf } from "./report.js";
import { fitVerdict } from "./verdict.js";
import { quoted, fieldNote, partialReading } from "./words.js";

// --- Reading the grades. ------------------------------------------------------

const EXAMPLE_LINE = "“2 79.975 79.985”";

// Two sizes parted by a dash. The first must end in a digit or a point, so
// that the minus of an exponent ("1e-3") is never taken for the dash.
const DASHED_SIZES = /^(\S*[\d.])\s*[-–]\s*(\S+)$/;

// The two size texts after the name, or null when the rest of the line is
// not two sizes.
function sizeTexts(rest) {
  const words = rest.split(/\s+/).filter((word) => word !== "");
  if (words.length === 2)
    return words;
  const dashed = DASHED_SIZES.exec(rest);
  return dashed === null ? null : [dashed[1], dashed[2]];
}

// A size as the program reads it, and what is wrong with it: "" when it is
// read whole and above zero.
async function readSize(text, unit) {
  const read = await host.readValue(text);
  const input = { name: "piston", text, unit, read };
  const reading = partialReading(input);
  if (reading !== null)
    return { text, read, note: fieldNote(input), fix: reading.fix };
  if (!(read.value > 0))
    return { text, read, note: "The program reads it as a value at or below zero; a piston's size is above zero.", fix: null };
  return { text, read, note: "", fix: null };
}

const refusal = (line, text, words, fix) =>
  ({ line, text, words: "Line " + line + " of the grades, " + quoted(text) + ": " + words, fix });

// A grade, or the refusal of its line.
async function readGradeLine(text, line, unit) {
  const name = text.split(/\s+/)[0];
  const sizes = sizeTexts(text.slice(name.length).trim());
  if (sizes === null)
    return { refused: refusal(line, text, "give the grade's name, its smallest piston and its largest, as " +
      EXAMPLE_LINE + ".", null) };
  const [smallest, largest] = [await readSize(sizes[0], unit), await readSize(sizes[1], unit)];
  const faulty = [["Smallest", smallest], ["Largest", largest]].filter(([, size]) => size.note !== "");
  if (faulty.length > 0) {
    const words = faulty.map(([which, size]) => which + " " + quoted(size.text) + ": " + size.note).join(" ");
    const mended = faulty.every(([, size]) => size.fix !== null);
    const fixOf = (size) => size.fix === null ? size.text : size.fix;
    return { refused: refusal(line, text, words, mended ? [name, fixOf(smallest), fixOf(largest)].join(" ") : null) };
  }
  if (smallest.read.value > largest.read.value)
    return { refused: refusal(line, text, "its smallest piston, " + smallest.text + ", is larger than its largest, " +
      largest.text + ".", [name, largest.text, smallest.text].join(" ")) };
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

const gradesNamed = (names) => (names.length === 1 ? "Grade " : "Grades ") + listed(names);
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
    words = gradesNamed(whole) + fitsVerb(whole) + " wholly, " + gradesNamed(part).toLowerCase() + " in part.";
  else if (whole.length > 0)
    words = gradesNamed(whole) + fitsVerb(whole) + " wholly.";
  else if (part.length > 0)
    words = "No grade fits wholly; " + gradesNamed(part).toLowerCase() + fitsVerb(part) + " in part.";
  else
    words = "No grade fits the band.";
  if (unknown.length > 0)
    words += " The fit of " + gradesNamed(unknown).toLowerCase() + " could not be worked out.";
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
