/** What a run of the program wrote, and how it ended. */
export interface RunResult {
  /** Standard output, decoded as UTF-8. */
  stdout: string;
  /** Standard error, decoded as UTF-8. */
  stderr: string;
  /** The exit status: 0, 1, 129 or 132. */
  status: number;
}

/** What the program's reader makes of a value text. */
export interface ValueRead {
  /** The number read; 0 when the text holds none. */
  value: number;
  /** How many characters of the text the number takes; 0 when none. */
  length: number;
}

/**
 * Runs the program with element 0 "pistfit" and `args` behind it.
 * Rejects with a TypeError when an argument is not a string or holds NUL.
 */
export function run(args: readonly string[]): Promise<RunResult>;

/** Reads a value text as the program reads each of its values. */
export function readValue(text: string): Promise<ValueRead>;
