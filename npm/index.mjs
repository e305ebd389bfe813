// The library as an ES module: the same functions as index.js.
import library from "./index.js";

export const { run, readValue } = library;
