// The host of the package's own module. esbuild makes CommonJS files of
// the package's modules, and pistfit.wasm lies beside them.
import path from "node:path";
import { createHost } from "../web/host/host.js";
import { compileFileModule } from "../web/host/node_host.js";

export const host = createHost(() => compileFileModule(path.join(__dirname, "pistfit.wasm")));
