// Loaded before the command, so that it runs as on Node 16.
Object.defineProperty(process.versions, "node", { value: "16.20.2" });
