// The engine's settings that stand for numbers: the band and the limits,
// compared as typed, and the machinist's target, the honing allowance and
// the temperatures, which the program reads. Each one not read whole is
// named with what is wrong, and with the plain edit that mends it where
// there is one, so that no value is dropped without a word.
import { host } from "../host/program.js";
import { parseDecimal } from "./decimal.js";
import { capitalised, partialReading, plainNumberFix, quoted } from "./words.js";
import { keptWhileSame } from "./readonce.js";

// Each field: its ids on the page (the band has fields in the form and in
// the sheet), its place in the record, its name in words, and how it is
// read: as a plain decimal, or by the program's reader, and for a size
// above zero too.
export const NUMBER_FIELDS = [
  { ids: ["band-min", "sheet-band-min"], part: "band", name: "min", what: "the band's minimum", read: "decimal" },
  { ids: ["band-max", "sheet-band-max"], part: "band", name: "max", what: "the band's maximum", read: "decimal" },
  { ids: ["taper-max"], part: "limits", name: "taper", what: "the taper limit", read: "decimal" },
  { ids: ["out-of-round-max"], part: "limits", name: "outOfRound", what: "the out-of-round limit", read: "decimal" },
  { ids: ["dial-revolution"], part: "sheet", name: "dialRevolution", what: "the dial's revolution", read: "decimal" },
  { ids: ["master"], part: "sheet", name: "master", what: "the master", read: "size" },
  { ids: ["target-clearance"], part: "boreTo", name: "target", what: "the target clearance", read: "program" },
  { ids: ["hone-allowance"], part: "boreTo", name: "allowance", what: "the honing allowance", read: "program" },
  { ids: ["temperature-block"], part: "header", name: "temperatureBlock", what: "the block temperature", read: "program" },
  { ids: ["temperature-pistons"], part: "header", name: "temperaturePistons", what: "the piston temperature",
    read: "program" },
];

// A field's part: the band, the sheet itself, or a part of the sheet.
const partOf = (state, part) => part === "band" ? state.band : part === "sheet" ? state.sheet : state.sheet[part];

export const fieldText = (state, { part, name }) => partOf(state, part)[name];

export function putFieldText(state, { part, name }, text) {
  partOf(state, part)[name] = text;
}


// A text compared as typed must be a plain decimal.
function decimalProblem(field, text) {
  if (parseDecimal(text) !== null)
    return null;
  const fix = plainNumberFix(text);
  return { field, text, fix: fix !== null && parseDecimal(fix) !== null ? fix : null,
    words: capitalised(field.what) + " " + quoted(text) + " is not used: it is not a plain number." };
}

async function programProblem(field, text) {
  const read = await host.readValue(text);
  const reading = partialReading({ text, unit: "in", read });
  if (reading === null && field.read === "size" && !(read.value > 0))
    return { field, text, fix: null,
      words: capitalised(field.what) + " " + quoted(text) + " is not used: it reads as a value at or below zero, " +
        "and a size is above zero." };
  if (reading === null)
    return null;
  return { field, text, fix: reading.fix,
    words: capitalised(field.what) + " " + quoted(text) + " is not read whole: " + reading.reason + "." };
}

// The band's bounds not read as plain numbers, at once: the band's
// fields say so as they are typed.
export const bandFieldProblems = (state) => NUMBER_FIELDS.filter(({ part }) => part === "band")
  .map((field) => ({ field, text: fieldText(state, field) }))
  .filter(({ text }) => typeof text === "string" && text.trim() !== "")
  .map(({ field, text }) => decimalProblem(field, text)).filter((problem) => problem !== null);

async function readFields(texts) {
  const problems = [];
  for (const [i, field] of NUMBER_FIELDS.entries()) {
    const text = texts[i];
    if (typeof text !== "string" || text.trim() === "")
      continue;
    const problem = field.read === "decimal" ? decimalProblem(field, text) : await programProblem(field, text);
    if (problem !== null)
      problems.push(problem);
  }
  return problems;
}

// The fields not read whole, each {field, text, words, fix}; fix null
// where no plain edit mends it. Empty fields are not given, so they are
// read as nothing. Each run of a row asks again, so the texts are read
// once for as long as they stay the same.
const problemsOf = keptWhileSame(readFields);
export const fieldProblems = (state) => problemsOf(NUMBER_FIELDS.map((field) => fieldText(state, field)));
