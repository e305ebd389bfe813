// A consumer that uses every declaration of the library as meant, so that
// tsc --strict checks each against the package's index.d.ts.
import { run, readValue, RunResult, ValueRead } from "pistfit";

async function main(): Promise<number> {
  const args: readonly string[] = ["-p", "3", "-c", "0.003"];
  const result: RunResult = await run(args);
  const stdout: string = result.stdout;
  const stderr: string = result.stderr;
  const status: number = result.status;
  const read: ValueRead = await readValue("76,2");
  const value: number = read.value;
  const length: number = read.length;
  await run([]);
  return stdout.length + stderr.length + status + value + length;
}

main().then((n) => n + 1);
