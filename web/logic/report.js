// The program's report, read once into its values: for each dimension the
// inches text and the millimetres text, exactly as printed.
import { DIMENSIONS } from "./facts.js";

const INCH_LINE = /^Piston: (\S+) in\., Bore: (\S+) in\., Clearance: (\S+) in\.$/;
const MM_LINE = /^ +\((\S+) mm\) +\((\S+) mm\)\t +\((\S+) mm\)$/;

// {piston: [in, mm], bore: [...], clearance: [...]} of a successful run's
// report; null for anything else.
export function reportValues(result) {
  if (result.status !== 0)
    return null;
  const lines = result.stdout.split("\n");
  const inches = INCH_LINE.exec(lines[0] || "");
  const mm = MM_LINE.exec(lines[1] || "");
  if (!inches || !mm || lines.length !== 3 || lines[2] !== "")
    return null;
  const values = {};
  DIMENSIONS.forEach(({ name }, i) => {
    values[name] = [inches[i + 1], mm[i + 1]];
  });
  return values;
}

// Below zero, zero or above, from the text the program wrote: a value
// printed as -0.0000 is still below zero, and one printed as 0.0000 in.
// with a millimetre text that is not zero is above it.
export function signOf([inches, mm]) {
  if (inches.startsWith("-") || mm.startsWith("-"))
    return -1;
  return isPrintedZero(inches) && isPrintedZero(mm) ? 0 : 1;
}

// A text the program printed as zero, without its sign: "0.0000".
export const isPrintedZero = (text) => /^0\.0+$/.test(text);

// A printed value beyond the program's numbers (an infinity or not a
// number) has no digits to it.
export const isFinitePrinted = (text) => /^-?\d+\.\d+$/.test(text);

// A report can stand as an answer only when every value in it was printed
// with digits: one infinite value given makes the values worked out from
// it infinite too, and none of them is a dimension.
export const isWithinRange = (values) =>
  DIMENSIONS.every(({ name }) => values[name].every(isFinitePrinted));

// Which dimension the program computed: the one not given or read as
// zero; null when the inputs are not known or do not tell.
export function computedDimension(inputs) {
  if (inputs === null)
    return null;
  const missing = DIMENSIONS.filter(({ name }) => {
    const input = inputs.find((i) => i.name === name);
    return input === undefined || input.read.value === 0;
  });
  return missing.length === 1 ? missing[0].name : null;
}
