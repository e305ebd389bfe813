// The built site's module handed to the page's own host (web/program.js)
// under Node, the way the self-contained page inlines it: as the base64
// text of the element the browser's loader looks for first. Import this
// before any module that runs the program.
import fs from "node:fs";
import path from "node:path";

const site = process.env.PISTFIT_SITE;
if (!site)
  throw new Error("PISTFIT_SITE must name the built site, whose module these runs use");
const inlineModule = { textContent: fs.readFileSync(path.join(site, "pistfit.wasm")).toString("base64") };

globalThis.document = {
  getElementById: (id) => (id === "pistfit-module" ? inlineModule : null),
};
