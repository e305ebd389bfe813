// The page: turns the form, a row of the sheet or the address's arg
// parameters into an argument vector, runs the program on it (wasi.js) and
// says in words what the program printed. Every number shown is text the
// program wrote or text the user typed; none is computed here.
"use strict";

const DIMENSIONS = [
  { name: "piston", letter: "p", title: "Piston" },
  { name: "bore", letter: "b", title: "Bore" },
  { name: "clearance", letter: "c", title: "Clearance" },
];

// Each unit the page offers, the program's unit it is given in, and by how
// many places the decimal point moves to get there.
const UNITS = {
  in: { label: "in", program: "in", shift: 0, words: "inches" },
  thou: { label: "thou", program: "in", shift: 3, words: "thou" },
  mm: { label: "mm", program: "mm", shift: 0, words: "millimetres" },
  um: { label: "µm", program: "mm", shift: 3, words: "micrometres" },
};

const dimensionNamed = (name) => DIMENSIONS.find((d) => d.name === name);

const TWO_OF_THREE = "Error: Enter any 2 of the 3 dimensions!\n";
const SHEET_ROWS_MAX = 16;

const $ = (id) => document.getElementById(id);

// --- Values as the program reads them. -----------------------------------

// The value text as the program is to get it: for thou and µm the decimal
// point of the number the program reads moves three places left, in the
// text itself, so that nothing is rounded on the way.
function programText(text, read, unit) {
  const shift = UNITS[unit].shift;
  if (shift === 0 || read.length === 0)
    return text;
  const number = text.slice(0, read.length);
  const parts = /^(\s*[+-]?)(\d*)(?:\.(\d*))?([eEdD].*)?$/.exec(number);
  const digits = parts[2] + (parts[3] || "");
  const point = parts[2].length - shift;
  const moved = point > 0 ? digits.slice(0, point) + "." + digits.slice(point)
    : "0." + "0".repeat(-point) + digits;
  return parts[1] + moved + (parts[4] || "") + text.slice(read.length);
}

// The given values of a form or a row, each with what the program's reader
// makes of it and the text the program gets.
async function readInputs(entries) {
  const inputs = [];
  for (const { name, text, unit } of entries) {
    if (text === "")
      continue;
    const read = await pistfitHost.readValue(text);
    inputs.push({ name, text, unit, read, programText: programText(text, read, unit) });
  }
  return inputs;
}

// The argument vector: each value behind -m or -i where its unit differs
// from the one in force (inches at the start).
function argumentsFor(inputs) {
  const args = [];
  let unit = "in";
  for (const input of inputs) {
    const wanted = UNITS[input.unit].program;
    if (wanted !== unit) {
      args.push(wanted === "mm" ? "-m" : "-i");
      unit = wanted;
    }
    args.push("-" + dimensionNamed(input.name).letter, input.programText);
  }
  return args;
}

// The inputs an argument vector stands for, when it has the form the page
// itself writes; null for any other vector.
function inputsOfArguments(args) {
  const inputs = [];
  let unit = "in";
  for (let i = 0; i < args.length; i++) {
    if (args[i] === "-m" || args[i] === "-i") {
      unit = args[i] === "-m" ? "mm" : "in";
      continue;
    }
    const dimension = DIMENSIONS.find((d) => "-" + d.letter === args[i]);
    if (!dimension || i + 1 === args.length || args[i + 1] === "" ||
        inputs.some((input) => input.name === dimension.name))
      return null;
    inputs.push({ name: dimension.name, text: args[++i], unit });
  }
  return inputs;
}

// The units a text may name behind its number, as the page's unit values.
const UNIT_WORDS = { in: "in", inch: "in", inches: "in", thou: "thou", mm: "mm", um: "um", "µm": "um" };

// What the note under a field says: nothing when the program reads the
// whole text, or all but the blanks behind it, which change nothing.
function fieldNote(input) {
  const { text, unit, read } = input;
  if (text.slice(read.length).trim() === "" && read.length > 0)
    return "";
  if (read.length === 0)
    return "“" + text + "” holds no number: the program reads it as 0, as if the field were empty.";
  const taken = text.slice(0, read.length).trim();
  const ignored = text.slice(read.length);
  let note = "The program reads this as " + taken + " " + UNITS[unit].words +
    " and ignores “" + ignored + "”.";
  if (/^,\d/.test(ignored))
    note += " Write " + taken + "." + ignored.slice(1).match(/^\d+/)[0] + ", with a point.";
  const named = /^\s*(in|inch|inches|thou|mm|um|µm)\b/.exec(ignored);
  if (named && UNIT_WORDS[named[1]] !== unit)
    note += " To give " + UNITS[UNIT_WORDS[named[1]]].words + ", choose that unit.";
  return note;
}

// Which dimension the program computed: the one not given or read as
// zero; null when the inputs are not known or do not tell.
function computedDimension(inputs) {
  if (inputs === null)
    return null;
  const missing = DIMENSIONS.filter(({ name }) => {
    const input = inputs.find((i) => i.name === name);
    return input === undefined || input.read.value === 0;
  });
  return missing.length === 1 ? missing[0].name : null;
}

// Why the program found no two of the three.
function whyNotTwo(inputs) {
  const title = (name) => dimensionNamed(name).title;
  const usable = inputs.filter((i) => i.read.value > 0);
  if (inputs.length === 3 && usable.length === 3)
    return "All three are given: leave empty the one to compute.";
  const reasons = [];
  for (const input of inputs.filter((i) => !(i.read.value > 0))) {
    if (input.read.length === 0)
      reasons.push(title(input.name) + ": “" + input.text + "” holds no number, so it counts as not given.");
    else if (input.read.value === 0)
      reasons.push(title(input.name) + " reads as zero, which counts as not given.");
    else
      reasons.push(title(input.name) + " reads as a value below zero: a given dimension must be greater than zero.");
  }
  if (usable.length < 2)
    reasons.push(usable.length === 1 ? "Only one usable dimension is given: give two."
      : "No usable dimension is given: give two.");
  return reasons.join(" ");
}

// --- What the program wrote, in words. -------------------------------------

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

// Negative, zero or positive, from the text the program wrote: a value
// that rounds to -0.0000 in. is still below zero.
function signOf([inches, mm]) {
  if (inches.startsWith("-") || mm.startsWith("-"))
    return -1;
  return inches === "0.0000" && mm === "0.0000" ? 0 : 1;
}

const both = ([inches, mm]) => inches + " in. (" + mm + " mm)";

// The answer in a sentence, and what else to say of the result.
function describeResult(result, inputs) {
  const values = result.status === 0 ? reportValues(result.stdout) : null;
  if (result.status === -1)
    return { answer: "The program could not be run: " + result.error, why: "" };
  if (values === null) {
    let why = "";
    if (result.stderr === TWO_OF_THREE && inputs !== null)
      why = whyNotTwo(inputs);
    else if (result.status === 1)
      why = "The program takes -p, -b and -c, each with a value, and -i or -m for the unit of the values that follow.";
    else if (result.status === 129)
      why = "Two values beyond the range of the program's numbers were taken one from the other.";
    else if (result.status === 132)
      why = "A result is beyond the largest number the program can hold.";
    // The program's own words, on one line.
    const said = result.stderr.split(/\r?\n/).map((line) => line.trim()).filter((line) => line).join(" ");
    return { answer: "No result. The program says: “" + said + "”", why };
  }
  const computed = computedDimension(inputs);
  const clearanceSign = signOf(values.clearance);
  let answer;
  if (computed === null) {
    answer = "The program's result: " + DIMENSIONS.map(({ name, title }) =>
      title.toLowerCase() + " " + both(values[name])).join(", ") + ".";
  } else if (computed === "piston" && signOf(values.piston) < 0) {
    answer = "The piston comes out at " + both(values.piston) +
      ": the clearance is larger than the bore, so no piston fits.";
  } else if (computed === "clearance" && clearanceSign === 0) {
    answer = "The clearance is " + both(values.clearance) + ": the piston is the size of the bore.";
  } else {
    answer = "The " + computed + " is " + both(values[computed]) + ".";
  }
  if (clearanceSign < 0)
    answer += " This is an interference fit: the piston is larger than the bore, by " +
      values.clearance[0].slice(1) + " in. (" + values.clearance[1].slice(1) + " mm).";
  const others = computed === null ? [] : DIMENSIONS.filter(({ name }) => name !== computed)
    .map(({ name, title }) => title + ": " + both(values[name]));
  return { answer, why: "", others, computed };
}

const STATUS_MEANINGS = {
  0: "the report was written",
  1: "a usage or input error: nothing was computed",
  129: "a floating-point fault: an invalid operation",
  132: "a floating-point fault: an overflow",
};

function statusMeaning(status) {
  if (status === -1)
    return ": the page could not run the program";
  return STATUS_MEANINGS[status] ? ": " + STATUS_MEANINGS[status] : "";
}

// --- The drawing. ----------------------------------------------------------

const SVG = "http://www.w3.org/2000/svg";

function svgElement(name, attributes, text) {
  const element = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes))
    element.setAttribute(key, value);
  if (text !== undefined)
    element.textContent = text;
  return element;
}

// A ring between two radii around the drawing's centre.
function ring(outer, inner, className) {
  const circle = (r) => `M ${105 - r} 120 a ${r} ${r} 0 1 0 ${2 * r} 0 a ${r} ${r} 0 1 0 ${-2 * r} 0 `;
  return svgElement("path", { d: circle(outer) + circle(inner), "fill-rule": "evenodd", class: className });
}

// The piston in its bore, seen from above; the clearance is drawn far
// larger than it is, so that it can be seen at all, and an interference
// as the piston reaching into the bore's wall.
function draw(values) {
  const figure = $("drawing");
  figure.replaceChildren();
  if (values === null)
    return;
  const boreRadius = 88;
  const sign = signOf(values.clearance);
  const pistonRadius = sign < 0 ? boreRadius + 8 : boreRadius - 14 * sign;
  const svg = svgElement("svg", { viewBox: "0 0 380 250", role: "img" });
  const fit = sign < 0 ? "overlapping the bore's wall: an interference fit" : sign === 0 ?
    "touching the bore" : "with clearance all round";
  svg.setAttribute("aria-label", "Piston " + values.piston[0] + " in. in a bore of " +
    values.bore[0] + " in., " + fit + "; clearance " + values.clearance[0] + " in.");
  svg.append(
    ring(boreRadius + 14, boreRadius, "wall"),
    svgElement("circle", { cx: 105, cy: 120, r: pistonRadius, class: "piston" }),
  );
  if (sign < 0)
    svg.append(ring(pistonRadius, boreRadius, "overlap"));
  const labels = [
    ["Piston", values.piston],
    ["Bore", values.bore],
    ["Clearance", values.clearance],
  ];
  labels.forEach(([label, [inches, millimetres]], i) => {
    const y = 50 + 70 * i;
    svg.append(
      svgElement("text", { x: 225, y, class: "label" }, label),
      svgElement("text", { x: 225, y: y + 18 }, inches + " in."),
      svgElement("text", { x: 225, y: y + 36 }, millimetres + " mm"),
    );
  });
  const caption = document.createElement("figcaption");
  caption.textContent = sign < 0 ?
    "Interference, not to scale: the piston is drawn reaching far deeper into the bore's wall than it does." :
    "Not to scale: the clearance is drawn far larger than it is.";
  figure.append(svg, caption);
}

// --- One run, shown. ---------------------------------------------------------

// What a run that could not start shows.
const notRun = (e) => ({ stdout: "", stderr: "", status: -1, error: e.message });

async function run(args) {
  try {
    return await pistfitHost.runProgram(args);
  } catch (e) {
    return notRun(e);
  }
}

function commandLine(args) {
  // A word as a POSIX shell would need it typed.
  const word = (w) => /^[A-Za-z0-9_.,+:\/=-]+$/.test(w) ? w : "'" + w.replace(/'/g, "'\\''") + "'";
  return ["pistfit", ...args].map(word).join(" ");
}

// Keeps the answer in view once it is there, wherever the page had been
// scrolled to.
function bringIntoView(element) {
  const box = element.getBoundingClientRect();
  if (box.top < 0 || box.bottom > window.innerHeight)
    element.scrollIntoView({ block: "nearest" });
}

// Takes the last result away at once, so that nothing stale shows while
// the program runs.
function clearResult() {
  for (const id of ["command", "stdout", "stderr", "status", "status-meaning", "why", "others"])
    $(id).textContent = "";
  $("drawing").replaceChildren();
  $("answer").textContent = "Computing…";
  $("answer").className = "";
}

async function show(args, inputs) {
  clearResult();
  $("command").textContent = commandLine(args);
  const started = performance.now();
  const result = await run(args);
  window.pistfitRunMilliseconds = performance.now() - started;
  showResult(result, inputs);
}

function showResult(result, inputs) {
  const described = describeResult(result, inputs);
  $("stdout").textContent = result.stdout;
  $("stderr").textContent = result.stderr;
  $("answer").textContent = described.answer;
  $("answer").className = result.status === 0 ? "answer" : "answer failed";
  $("why").textContent = described.why;
  for (const other of described.others || [])
    $("others").append(Object.assign(document.createElement("li"), { textContent: other }));
  draw(result.status === 0 ? reportValues(result.stdout) : null);
  $("status-meaning").textContent = statusMeaning(result.status);
  $("status").textContent = String(result.status);
  window.pistfitResultAt = performance.now();
  bringIntoView($("answer"));
}

// --- The form. ---------------------------------------------------------------

function formEntries() {
  return DIMENSIONS.map(({ name }) => ({
    name, text: $(name).value, unit: $(name + "-unit").value,
  }));
}

function showNotes(inputs) {
  for (const { name } of DIMENSIONS) {
    const input = inputs.find((i) => i.name === name);
    $(name + "-note").textContent = input ? fieldNote(input) : "";
  }
}

async function computeForm() {
  clearResult();
  let inputs;
  try {
    inputs = await readInputs(formEntries());
  } catch (e) {
    showResult(notRun(e), null);
    return;
  }
  showNotes(inputs);
  const args = argumentsFor(inputs);
  setAddress({ arg: args });
  await show(args, inputs);
}

// The notes follow the typing; a later reading replaces an earlier one.
let noteGeneration = 0;
async function refreshNotes() {
  const generation = ++noteGeneration;
  try {
    const inputs = await readInputs(formEntries());
    if (generation === noteGeneration)
      showNotes(inputs);
  } catch (e) {
    // The module could not be loaded; the next run says so.
  }
}

// --- Units remembered between visits. --------------------------------------

const UNITS_KEY = "pistfit-units";

function rememberedUnits() {
  try {
    return JSON.parse(localStorage.getItem(UNITS_KEY)) || {};
  } catch (e) {
    return {};
  }
}

function rememberUnits() {
  const units = {};
  for (const { name } of DIMENSIONS) {
    units[name] = $(name + "-unit").value;
    units["sheet-" + name] = $("sheet-" + name + "-unit").value;
  }
  try {
    localStorage.setItem(UNITS_KEY, JSON.stringify(units));
  } catch (e) {
    // Storage may be off; the units are then the defaults next time.
  }
}

function restoreUnits() {
  const units = rememberedUnits();
  for (const [id, unit] of Object.entries(units)) {
    const select = $(id + "-unit");
    if (select && unit in UNITS)
      select.value = unit;
  }
}

// --- The address: a single run's arguments and the sheet. ------------------

function setAddress(changes) {
  const params = new URLSearchParams(window.location.search);
  for (const [key, values] of Object.entries(changes)) {
    params.delete(key);
    for (const value of values)
      params.append(key, value);
  }
  const query = params.toString();
  history.replaceState(null, "", window.location.pathname + (query ? "?" + query : ""));
}

// --- The sheet of cylinders. -----------------------------------------------

const sheetBody = () => $("sheet").tBodies[0];

function renumberRows() {
  [...sheetBody().rows].forEach((row, i) => {
    row.querySelector(".number").textContent = String(i + 1);
    for (const { name, title } of DIMENSIONS)
      row.querySelector(`input[name="${name}"]`).setAttribute("aria-label", title + ", cylinder " + (i + 1));
  });
  $("add-cylinder").disabled = sheetBody().rows.length >= SHEET_ROWS_MAX;
}

function addRow(values) {
  if (sheetBody().rows.length >= SHEET_ROWS_MAX)
    return null;
  const row = $("sheet-row").content.firstElementChild.cloneNode(true);
  for (const { name } of DIMENSIONS)
    row.querySelector(`input[name="${name}"]`).value = (values && values[name]) || "";
  sheetBody().append(row);
  renumberRows();
  return row;
}

function sheetEntries(row) {
  return DIMENSIONS.map(({ name }) => ({
    name,
    text: row.querySelector(`input[name="${name}"]`).value,
    unit: $("sheet-" + name + "-unit").value,
  }));
}

function saveSheet() {
  const rows = [...sheetBody().rows];
  const changes = { units: [DIMENSIONS.map(({ name }) => $("sheet-" + name + "-unit").value).join(",")] };
  for (const { name } of DIMENSIONS)
    changes[name] = rows.map((row) => row.querySelector(`input[name="${name}"]`).value);
  setAddress(changes);
}

// Each row's run, kept for the CSV.
const sheetResults = new WeakMap();

const outcomeOf = (row) => ({
  computed: row.querySelector(".computed"),
  report: row.querySelector(".report"),
  message: row.querySelector(".message"),
  status: row.querySelector(".status"),
});

async function computeSheet() {
  saveSheet();
  const rows = [...sheetBody().rows];
  for (const row of rows) {
    for (const element of Object.values(outcomeOf(row)))
      element.textContent = "";
    sheetResults.delete(row);
  }
  for (const row of rows) {
    const outcome = outcomeOf(row);
    const entries = sheetEntries(row);
    if (entries.every((e) => e.text === ""))
      continue;
    let inputs = null;
    let result;
    try {
      inputs = await readInputs(entries);
      result = await run(argumentsFor(inputs));
    } catch (e) {
      result = notRun(e);
    }
    const described = describeResult(result, inputs);
    const notes = (inputs || []).map((input) => {
      const note = fieldNote(input);
      return note && dimensionNamed(input.name).title + ": " + note;
    });
    outcome.computed.textContent = [described.answer, described.why, ...notes].filter((t) => t).join(" ");
    outcome.report.textContent = result.stdout;
    outcome.message.textContent = result.stderr;
    outcome.status.textContent = String(result.status);
    sheetResults.set(row, result);
  }
}

// RFC 4180: fields with a comma, quote or line break in quotes, quotes
// doubled, lines ended by CR LF.
function csvField(text) {
  return /[",\r\n]/.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text;
}

function sheetCsv() {
  const lines = [["Cylinder", "Piston (in)", "Bore (in)", "Clearance (in)",
    "Piston (mm)", "Bore (mm)", "Clearance (mm)", "Status", "Message"]];
  [...sheetBody().rows].forEach((row, i) => {
    const result = sheetResults.get(row);
    const values = result && result.status === 0 ? reportValues(result.stdout) : null;
    const inches = DIMENSIONS.map(({ name }) => values ? values[name][0] : "");
    const mm = DIMENSIONS.map(({ name }) => values ? values[name][1] : "");
    lines.push([String(i + 1), ...inches, ...mm, result ? String(result.status) : "",
      result ? result.stderr.replace(/\r?\n$/, "") : ""]);
  });
  return lines.map((fields) => fields.map(csvField).join(",") + "\r\n").join("");
}

function downloadCsv() {
  const url = URL.createObjectURL(new Blob([sheetCsv()], { type: "text/csv" }));
  const link = Object.assign(document.createElement("a"), { href: url, download: "pistfit-sheet.csv" });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

function restoreSheet(params) {
  const units = (params.get("units") || "").split(",");
  DIMENSIONS.forEach(({ name }, i) => {
    if (units[i] in UNITS)
      $("sheet-" + name + "-unit").value = units[i];
  });
  const columns = DIMENSIONS.map(({ name }) => params.getAll(name));
  const count = Math.min(Math.max(...columns.map((c) => c.length)), SHEET_ROWS_MAX);
  for (let i = 0; i < count; i++) {
    const values = {};
    DIMENSIONS.forEach(({ name }, j) => {
      values[name] = columns[j][i] || "";
    });
    addRow(values);
  }
  return count;
}

// --- Start. ------------------------------------------------------------------

function start() {
  for (const select of document.querySelectorAll("select.unit"))
    for (const [value, { label }] of Object.entries(UNITS))
      select.append(new Option(label, value));
  restoreUnits();
  // The module loads while the user types.
  pistfitHost.loadModule().catch(() => {});

  $("form").addEventListener("submit", (event) => {
    event.preventDefault();
    computeForm();
  });
  for (const { name } of DIMENSIONS) {
    $(name).addEventListener("input", refreshNotes);
    $(name + "-unit").addEventListener("change", () => {
      rememberUnits();
      refreshNotes();
    });
    $("sheet-" + name + "-unit").addEventListener("change", () => {
      rememberUnits();
      saveSheet();
    });
  }

  $("sheet-form").addEventListener("submit", (event) => {
    event.preventDefault();
    computeSheet();
  });
  $("add-cylinder").addEventListener("click", () => {
    const row = addRow();
    if (row)
      row.querySelector("input").focus();
    saveSheet();
  });
  $("sheet-csv").addEventListener("click", downloadCsv);
  sheetBody().addEventListener("change", saveSheet);

  const params = new URLSearchParams(window.location.search);
  const sheetRows = restoreSheet(params);
  if (sheetRows === 0)
    addRow();
  else
    computeSheet();

  // index.html?arg=-p&arg=3&arg=-c&arg=0.003 runs those arguments at once,
  // filling the form when they have the form's own shape.
  const args = params.getAll("arg");
  if (args.length > 0) {
    const entries = inputsOfArguments(args);
    if (entries !== null) {
      for (const { name } of DIMENSIONS) {
        const entry = entries.find((e) => e.name === name);
        $(name).value = entry ? entry.text : "";
        if (entry)
          $(name + "-unit").value = entry.unit;
      }
    }
    (entries === null ? Promise.resolve(null) : readInputs(entries)).then(async (inputs) => {
      if (inputs !== null)
        showNotes(inputs);
      await show(args, inputs);
    }, () => show(args, null));
  }

  // Offline after the first visit; a page opened from a file has no
  // worker to serve it.
  if ("serviceWorker" in navigator && window.location.protocol !== "file:" &&
      $("pistfit-module") === null)
    navigator.serviceWorker.register("sw.js").catch(() => {});
}

start();
