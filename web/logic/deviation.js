// A dial gauge set to zero on a master reads deviations from it: "-0.004"
// is 0.004 below the master. Each reading's size is one run of the
// program: the master as piston and the deviation as clearance above zero,
// the master as bore and the deviation's size as clearance below zero, and
// the master itself, as both, at zero. The link and the storage keep the
// master and the deviations as typed; the sizes are worked out again from
// them at each run, so a size is never kept apart from what gave it.
import { host, run } from "../host/program.js";
import { readInputs, argumentsFor, programText } from "./args.js";
import { reportValues, isWithinRange, signOf } from "./report.js";
import { partialReading, fieldNote, quoted } from "./words.js";

// What the readings' definitions add when they are deviations.
export const DEVIATION_DEFINITION = "Each reading is the dial's deviation from the master, as typed; its size is " +
  "the program's run of the master and the deviation: the deviation as the clearance over the master above zero, " +
  "under it below zero.";

// Said once, in the settings, when deviations have no master to be read from.
export const NO_MASTER = "The readings are deviations from a master, and no master is given: give the master's " +
  "size, and the readings are measured; until then none is.";

// The master as the program reads it, {input}, or {problem} in words.
export async function readMaster(text, unit) {
  if (text.trim() === "")
    return { problem: NO_MASTER };
  const [input] = await readInputs([{ name: "piston", text, unit }]);
  if (partialReading(input) !== null)
    return { problem: "The master " + quoted(text) + " is not used: " + fieldNote(input) };
  if (!(input.read.value > 0))
    return { problem: "The master " + quoted(text) + " is not used: it reads as a value at or below zero, " +
      "and a size is above zero." };
  return { input };
}

// A text as the program reads it, as a clearance in `unit`, empty or not.
async function clearanceOf(text, unit) {
  const read = await host.readValue(text);
  return { name: "clearance", text, unit, read, programText: programText(text, read.length, unit) };
}

// The deviation's run, read already: its inputs, and which printed value
// is the size.
async function deviationRun(master, deviation, unit) {
  if (deviation.read.value > 0)
    return { inputs: [master, deviation], size: "bore" };
  if (deviation.read.value < 0) {
    const magnitude = await clearanceOf(deviation.text.trim().replace(/^-/, ""), unit);
    return { inputs: [{ ...master, name: "bore" }, magnitude], size: "piston" };
  }
  return { inputs: [master, { ...master, name: "bore" }], size: "piston" };
}

// {printed, args}: the size of a reading typed as a deviation from the
// master (an input of readMaster's), or {why, fix} in words, with the plain
// edit that mends it or null.
export async function sizeOfDeviation(master, text, unit) {
  const deviation = await clearanceOf(text, unit);
  const reading = partialReading(deviation);
  const fix = reading === null ? null : reading.fix;
  if (deviation.read.length === 0 && fix === null)
    return { why: "The program finds no number in it.", fix };
  if (reading !== null)
    return { why: fieldNote(deviation), fix };
  const { inputs, size } = await deviationRun(master, deviation, unit);
  const args = argumentsFor(inputs);
  const values = reportValues(await run(args));
  if (values === null || !isWithinRange(values))
    return { why: "The size from this deviation is beyond the program's numbers.", fix: null };
  if (signOf(values[size]) <= 0)
    return { why: "The deviation takes the size to zero or below: check it and the master.", fix: null };
  return { printed: values[size], args };
}
