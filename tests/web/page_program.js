// The page's own host of the program (web/program.js), in Node: the
// module's bytes as the self-contained page holds them inline, from the
// built site. Imported before any module that runs the program.
import fs from "node:fs";
import path from "node:path";

const site = process.env.PISTFIT_SITE;
if (!site)
  throw new Error("PISTFIT_SITE must name the built site, whose module these runs use");
const inlineModule = { textContent: fs.readFileSync(path.join(site, "pistfit.wasm")).toString("base64") };
globalThis.document = { getElementById: (id) => id === "pistfit-module" ? inlineModule : null };
