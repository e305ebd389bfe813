// Loaded before the command, so that it runs as on the Node whose version
// PISTFIT_TEST_NODE_VERSION names: only the version differs.
Object.defineProperty(process.versions, "node", { value: process.env.PISTFIT_TEST_NODE_VERSION });
