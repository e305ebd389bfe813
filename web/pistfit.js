// The page: turns the form (or the query string's arg parameters) into an
// argument vector, runs pistfit.wasm on it with a small WASI host of its
// own, and shows what the program wrote, its exit status and a drawing.
"use strict";

// --- The WASI host: just what the program calls. -------------------------

const ERRNO_SUCCESS = 0;
const ERRNO_BADF = 8;
const ERRNO_NOSYS = 52;
const FILETYPE_CHARACTER_DEVICE = 2;

// proc_exit ends the run by unwinding out of the module.
class ProcessExit {
  constructor(status) {
    this.status = status;
  }
}

let compiled = null;

function compiledModule() {
  if (compiled === null) {
    compiled = fetch("pistfit.wasm")
      .then((response) => {
        if (!response.ok)
          throw new Error("pistfit.wasm: " + response.status + " " + response.statusText);
        return response.arrayBuffer();
      })
      .then((bytes) => WebAssembly.compile(bytes));
  }
  return compiled;
}

// Runs the program with element 0 "pistfit" and the given arguments, in a
// fresh instance; resolves to its standard output and standard error as
// text, exactly as written, and its exit status.
async function runProgram(args) {
  const module = await compiledModule();
  const encoder = new TextEncoder();
  const argv = ["pistfit", ...args].map((arg) => encoder.encode(arg + "\0"));
  const written = { 1: [], 2: [] };
  let memory = null;

  const view = () => new DataView(memory.buffer);
  const bytes = () => new Uint8Array(memory.buffer);
  const wasi = {
    args_sizes_get(countAt, sizeAt) {
      view().setUint32(countAt, argv.length, true);
      view().setUint32(sizeAt, argv.reduce((sum, arg) => sum + arg.length, 0), true);
      return ERRNO_SUCCESS;
    },
    args_get(pointersAt, textAt) {
      for (const arg of argv) {
        view().setUint32(pointersAt, textAt, true);
        bytes().set(arg, textAt);
        pointersAt += 4;
        textAt += arg.length;
      }
      return ERRNO_SUCCESS;
    },
    environ_sizes_get(countAt, sizeAt) {
      view().setUint32(countAt, 0, true);
      view().setUint32(sizeAt, 0, true);
      return ERRNO_SUCCESS;
    },
    environ_get() {
      return ERRNO_SUCCESS;
    },
    fd_write(fd, iovecsAt, iovecCount, writtenAt) {
      if (!(fd in written))
        return ERRNO_BADF;
      let total = 0;
      for (let i = 0; i < iovecCount; i++) {
        const start = view().getUint32(iovecsAt + 8 * i, true);
        const length = view().getUint32(iovecsAt + 8 * i + 4, true);
        written[fd].push(bytes().slice(start, start + length));
        total += length;
      }
      view().setUint32(writtenAt, total, true);
      return ERRNO_SUCCESS;
    },
    fd_fdstat_get(fd, statAt) {
      if (fd > 2)
        return ERRNO_BADF;
      bytes().fill(0, statAt, statAt + 24);
      view().setUint8(statAt, FILETYPE_CHARACTER_DEVICE);
      return ERRNO_SUCCESS;
    },
    fd_prestat_get() {
      return ERRNO_BADF; // no directories are open to the program
    },
    fd_close() {
      return ERRNO_SUCCESS;
    },
    proc_exit(status) {
      throw new ProcessExit(status);
    },
  };
  // Any other call the module imports fails as not implemented.
  const imports = {
    wasi_snapshot_preview1: new Proxy(wasi, {
      get: (host, name) => host[name] || (() => ERRNO_NOSYS),
    }),
  };

  const instance = await WebAssembly.instantiate(module, imports);
  memory = instance.exports.memory;
  let status = 0;
  try {
    instance.exports._start();
  } catch (e) {
    if (!(e instanceof ProcessExit))
      throw e;
    status = e.status;
  }
  const text = (chunks) => {
    const all = new Uint8Array(chunks.reduce((sum, c) => sum + c.length, 0));
    let at = 0;
    for (const c of chunks) {
      all.set(c, at);
      at += c.length;
    }
    return new TextDecoder().decode(all);
  };
  return { stdout: text(written[1]), stderr: text(written[2]), status };
}

// --- The page. ------------------------------------------------------------

const DIMENSIONS = [
  { field: "piston", letter: "p" },
  { field: "bore", letter: "b" },
  { field: "clearance", letter: "c" },
];

// The arguments for the form: each value given, behind -m or -i where its
// unit differs from the one in force (inches at the start).
function formArguments() {
  const args = [];
  let unit = "in";
  for (const { field, letter } of DIMENSIONS) {
    const value = document.getElementById(field).value;
    if (value === "")
      continue;
    const wanted = document.getElementById(field + "-unit").value;
    if (wanted !== unit) {
      args.push(wanted === "mm" ? "-m" : "-i");
      unit = wanted;
    }
    args.push("-" + letter, value);
  }
  return args;
}

// A word as a POSIX shell would need it typed.
function shellWord(word) {
  return /^[A-Za-z0-9_.,+:\/=-]+$/.test(word) ? word : "'" + word.replace(/'/g, "'\\''") + "'";
}

function commandLine(args) {
  return ["pistfit", ...args].map(shellWord).join(" ");
}

const SVG = "http://www.w3.org/2000/svg";

function svgElement(name, attributes, text) {
  const element = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes))
    element.setAttribute(key, value);
  if (text !== undefined)
    element.textContent = text;
  return element;
}

// The three values of a report, in inches and millimetres, as written.
function reportValues(stdout) {
  const lines = stdout.split("\n");
  const inches = /^Piston: (\S+) in\., Bore: (\S+) in\., Clearance: (\S+) in\.$/.exec(lines[0] || "");
  const mm = /^ +\((\S+) mm\) +\((\S+) mm\)\t +\((\S+) mm\)$/.exec(lines[1] || "");
  if (!inches || !mm)
    return null;
  return {
    piston: [inches[1], mm[1]],
    bore: [inches[2], mm[2]],
    clearance: [inches[3], mm[3]],
  };
}

// The piston in its bore, seen from above; the clearance is drawn far
// larger than it is, so that it can be seen at all.
function draw(result) {
  const figure = document.getElementById("drawing");
  figure.replaceChildren();
  const values = result.status === 0 ? reportValues(result.stdout) : null;
  const svg = svgElement("svg", { viewBox: "0 0 380 250", role: "img" });
  if (values === null) {
    svg.setAttribute("aria-label", "No drawing: " + result.stderr.trim());
    svg.append(svgElement("text", { x: 10, y: 30, class: "message" }, result.stderr.trim() || "No report"));
    figure.append(svg);
    return;
  }
  const clearance = parseFloat(values.clearance[0]);
  const gap = clearance > 0 ? 14 : clearance < 0 ? -8 : 0;
  const boreRadius = 90;
  svg.setAttribute("aria-label", "Piston " + values.piston[0] + " in. in a bore of " +
    values.bore[0] + " in., clearance " + values.clearance[0] + " in.");
  svg.append(
    svgElement("circle", { cx: 105, cy: 120, r: boreRadius, fill: "none", stroke: "currentColor", "stroke-width": 6 }),
    svgElement("circle", { cx: 105, cy: 120, r: boreRadius - gap - 3, fill: "#9ab", stroke: "currentColor" }),
  );
  const labels = [
    ["Bore", values.bore],
    ["Piston", values.piston],
    ["Clearance (not to scale)", values.clearance],
  ];
  labels.forEach(([label, [inches, millimetres]], i) => {
    const y = 50 + 70 * i;
    svg.append(
      svgElement("text", { x: 210, y }, label),
      svgElement("text", { x: 210, y: y + 18 }, inches + " in."),
      svgElement("text", { x: 210, y: y + 36 }, millimetres + " mm"),
    );
  });
  figure.append(svg);
}

async function show(args) {
  document.getElementById("command").textContent = commandLine(args);
  for (const id of ["stdout", "stderr", "status"])
    document.getElementById(id).textContent = "";
  let result;
  const started = performance.now();
  try {
    result = await runProgram(args);
  } catch (e) {
    result = { stdout: "", stderr: "The program could not be run: " + e.message + "\n", status: -1 };
  }
  window.pistfitRunMilliseconds = performance.now() - started;
  document.getElementById("stdout").textContent = result.stdout;
  document.getElementById("stderr").textContent = result.stderr;
  draw(result);
  document.getElementById("status").textContent = String(result.status);
}

document.getElementById("form").addEventListener("submit", (event) => {
  event.preventDefault();
  show(formArguments());
});

// index.html?arg=-p&arg=3&arg=-c&arg=0.003 runs those arguments at once.
const queryArguments = new URLSearchParams(window.location.search).getAll("arg");
if (queryArguments.length > 0)
  show(queryArguments);
