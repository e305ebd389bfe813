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
 * Rejects, and runs nothing, with a TypeError when `args` is not an array,
 * has a hole (a sparse array), or has an element that is not a string or
 * holds NUL; and with a RangeError when the argument vector takes more of
 * the module's memory than 2146435072 bytes (2 GiB less 1 MiB): each
 * argument, element 0 among them, takes its UTF-8 bytes, a NUL and a 4-byte
 * pointer, and the vector 4 bytes more.
 */
export function run(args: readonly string[]): Promise<RunResult>;

/**
 * Reads a value text as the program reads each of its values.
 * Rejects with a TypeError when `text` is not a string, and with a
 * RangeError when its UTF-8 bytes, with 5 more (a NUL and a 4-byte slot
 * for the reader's end), are more than 2146435072.
 */
export function readValue(text: string): Promise<ValueRead>;
