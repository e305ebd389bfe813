// web/grades.js as the page loads it, under Node: the page's host finds
// the program inline in the page, here the built site's module, so that
// every run goes through web/program.js as it does in the browser.
import fs from "node:fs";
import path from "node:path";

const site = process.env.PISTFIT_SITE;
if (!site)
  throw new Error("PISTFIT_SITE must name the built site, whose module these runs use");
const inlineModule = { textContent: fs.readFileSync(path.join(site, "pistfit.wasm")).toString("base64") };
globalThis.document = { getElementById: (id) => (id === "pistfit-module" ? inlineModule : null) };

export const grades = await import("../../web/grades.js");
