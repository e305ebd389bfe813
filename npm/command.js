// What the command runs once cli.js has found Node new enough: the
// program on the process's own standard output and error. esbuild makes
// the package's command.js of it, apart from the library, which writes to
// no descriptor.
import { descriptorStreams } from "../web/host/node_host.js";
import { host } from "./package_host.js";

// Resolves to the program's exit status.
export function runCommand(args) {
  return host.runOn(args, descriptorStreams());
}
