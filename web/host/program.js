// The page's one host of the program, its module loaded by the browser,
// and runs that never reject.
import { createHost } from "./host.js";
import { compilePageModule } from "./loader.js";
import { STATUS } from "../logic/facts.js";

export const host = createHost(compilePageModule);

// A run that could not start, in the shape of a run.
export const notRun = (e) => ({ stdout: "", stderr: "", status: STATUS.notRun, error: e.message });

export async function run(args) {
  try {
    return await host.runProgram(args);
  } catch (e) {
    return notRun(e);
  }
}
