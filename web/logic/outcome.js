// One calculation: the values typed, read by the program's reader, run,
// and what the run means: the answer's words, the verdict against a band
// and the warning for values read in part.
import { readInputs, argumentsFor } from "./args.js";
import { run, notRun } from "../host/program.js";
import { reportValues, computedDimension, isWithinRange } from "./report.js";
import { describeResult, partialWarning, verdictSentence } from "./words.js";
import { bandProblem, fitVerdict } from "./verdict.js";
import { bandOrNull } from "./record.js";

// A band the verdict can use: a valid one, else null (its problem is said
// beside the band's fields).
export function usableBand(band) {
  const given = bandOrNull(band);
  return given !== null && bandProblem(given) === null ? given : null;
}

// entries: [{name, text, unit}]; units: the unit of each dimension, for
// the answer's words. Resolves to the whole outcome; never rejects.
export async function calculate(entries, units, band) {
  let inputs = null;
  let args = null;
  let result;
  try {
    inputs = await readInputs(entries);
    args = argumentsFor(inputs);
    result = await run(args);
  } catch (e) {
    result = notRun(e);
  }
  return outcomeOf(inputs, args, result, units, band);
}

// The verdict and the warning on values read in part belong to an answer:
// a run with no report, or a report of values beyond the program's numbers,
// has neither.
export function outcomeOf(inputs, args, result, units, band) {
  const values = reportValues(result);
  const described = describeResult(result, inputs, units);
  const answered = values !== null && isWithinRange(values);
  const outcome = {
    inputs, args, result, values, described,
    computed: values === null ? null : computedDimension(inputs),
    verdict: null,
    verdictText: "",
    warning: answered ? partialWarning(inputs) : "",
  };
  if (answered) {
    const usable = usableBand(band);
    const { verdict } = fitVerdict(values.clearance, usable);
    if (verdict !== null) {
      outcome.verdict = verdict;
      outcome.verdictText = verdictSentence(verdict, values, usable, units.clearance);
    }
  }
  return outcome;
}
