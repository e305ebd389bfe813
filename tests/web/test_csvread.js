// web/logic/csvread.js: the sheet's CSV read back into an engine's record.
// What the page wrote comes back as typed, and written again gives the same
// bytes, in both styles; a file the page did not write, cut short or
// damaged, is refused in words that name its line.
import test from "node:test";
import assert from "node:assert/strict";
import { DIMENSIONS } from "../../web/logic/facts.js";
import { emptyState, emptyRow, typedRecord, loadRecord, bandOrNull } from "../../web/logic/record.js";
import { sheetCsv, csvSetup } from "../../web/logic/csv.js";
import { readSheetCsv } from "../../web/logic/csvread.js";

// What the writer takes for a record, as sheetruns.js's csvRecord builds it;
// the computed parts of each row (its run, which is not read back) given.
function csvOfRecord(record, style, computed = () => ({})) {
  const { sheet, band } = record;
  return sheetCsv({
    header: { ...sheet.header },
    band: bandOrNull(band),
    setup: csvSetup(sheet, band),
    temperatureWarning: "The block: Measured at 30 °C, warmer than 18–22 °C.",
    rows: sheet.rows.map((row, i) => ({
      cylinder: row.cylinder,
      typed: Object.fromEntries(DIMENSIONS.map(({ name }) => [name, { text: row[name], unit: sheet.units[name] }])),
      computed: null, values: null, verdict: null, verdictWord: "", warning: "", status: null, message: "",
      pistonId: row.pistonId,
      note: row.note,
      readings: Object.fromEntries(Object.entries(row.readings).map(([key, text]) => [key, { text, unit: sheet.units.bore }])),
      ...computed(i),
    })),
  }, style);
}

// A run of a row as the CSV writes it: numbers, texts that look like
// formulas, a message over lines.
const RUN = {
  computed: "bore", values: { piston: ["3.9978", "101.5450"], bore: ["4.0005", "101.6120"], clearance: ["0.0026", "0.0670"] },
  verdict: "within", verdictWord: "Within the band", warning: "=not read", status: 0, message: "a\r\nb, \"c\"",
  fitting: "Top thrust", grades: "Grades 1 and 2 fit.", sizes: { honeTo: ["3.9999", "101.6050"], boreTo: ["-1.#INF", "1"] },
  sizesCheck: "-too small",
};

// An engine with every part the CSV carries typed, texts that look like
// numbers, dates, truth values and formulas among them.
function fullRecord() {
  const state = emptyState();
  const { sheet, band } = state;
  Object.assign(sheet.header, {
    engine: "Twin; rebuilt \"B\" side, 1e5", date: "2024-05-01", measuredBy: "'=1", note: "Bores honed\r\nafter boring\n",
    depth1: "05", depth2: "3/4", depth3: "=20 mm", temperatureBlock: "30", temperaturePistons: "-5",
    gaugePoint: "TRUE", instruments: "1-2",
  });
  Object.assign(band, { min: "-0.010", max: "0,5", unit: "thou" });
  sheet.fitRule = "thrust-3";
  sheet.taperRule = "largest";
  sheet.outOfRoundRule = "largest";
  sheet.limits = { taper: "0.50", outOfRound: "'-1", unit: "um" };
  sheet.grades = { text: "1 3.9990 3.9995\r\n2 3.9995 4.0000\n=3 x", unit: "mm" };
  sheet.boreTo = { target: "2.5", allowance: "1e-3" };
  sheet.temperatureUnit = "F";
  sheet.units = { piston: "in", bore: "mm", clearance: "thou" };
  const labels = ["05", "1e5", "3/4", "TRUE", "1-2", "0.50", "=A", "'=1", "'", "-5", "L, front", "R; rear", '"4"', "Ø 6",
    "\t1", "16"];
  sheet.rows = labels.map((label, i) => {
    const row = emptyRow(label);
    row.piston = ["3.9978", "3 in", "0.50", "", "-", "76,2"][i % 6];
    row.bore = i % 4 === 0 ? "101.612" : "";
    row.clearance = ["", "2.5", "@x", "1e308"][i % 4];
    row.pistonId = ["1e5", "TRUE", "", " 05", "'"][i % 5];
    row.note = ["3/4", "", "ring land 2,\r\n0.35 mm", " 0.50 ", "=HYPERLINK(\"x\")"][i % 5];
    if (i % 3 === 0)
      Object.assign(row.readings, { "1-thrust": "101.612", "1-pin": "101,603", "2-thrust": "=1", "3-pin": "0.50" });
    return row;
  });
  return typedRecord(state);
}

// An engine read with a dial: deviations from a master, in µm, among them
// texts the reader must keep as typed.
function deviationRecord(master = "86000") {
  const state = emptyState();
  const { sheet } = state;
  sheet.readingMode = "deviation";
  sheet.master = master;
  sheet.units = { piston: "mm", bore: "um", clearance: "um" };
  sheet.rows = ["1", "2"].map((label) => {
    const row = emptyRow(label);
    row.piston = "85.960";
    Object.assign(row.readings, { "1-thrust": "-4", "1-pin": "+12.5", "2-thrust": "0", "3-pin": "−3", "3-thrust": "x" });
    return row;
  });
  return typedRecord(state);
}

// The sizes of deviationRecord's readings, as their runs printed them.
const DEVIATION_RUN = () => ({ geometry: { given: [
  { key: "1-thrust", printed: ["3.3857", "85.9960"] },
  { key: "1-pin", printed: ["3.3863", "86.0125"] },
  { key: "2-thrust", printed: ["3.3858", "86.0000"] },
], taper: null, outOfRound: null } });

test("the CSV read back: the record as typed, and the same bytes written again", () => {
  const cases = [
    ["deviations from a master, their sizes beside", deviationRecord(), DEVIATION_RUN],
    ["deviations from a master not plain, no runs", deviationRecord("86,000"), undefined],
    ["deviations without a master", deviationRecord(""), undefined],
    ["every part typed, runs beside the rows", fullRecord(), () => RUN],
    ["every part typed, no runs", fullRecord(), undefined],
    ["one row, nothing typed", typedRecord({ ...emptyState(), sheet: { ...emptyState().sheet, rows: [emptyRow("1")] } }),
      undefined],
  ];
  for (const [what, record, computed] of cases)
    for (const style of ["point", "comma"]) {
      const csv = csvOfRecord(record, style, computed);
      const read = readSheetCsv(csv);
      assert.equal(read.refused, undefined, `${what}, ${style} style: refused`);
      const expected = { ...record, form: typedRecord(emptyState()).form, match: typedRecord(emptyState()).match };
      assert.deepEqual(read.record, expected, `${what}, ${style} style: the record`);
      assert.equal(csvOfRecord(read.record, style, computed), csv, `${what}, ${style} style: written again`);
      // The record loads as it is into a page's state.
      const state = emptyState();
      loadRecord(state, read.record);
      assert.deepEqual(typedRecord(state), read.record, `${what}, ${style} style: loaded`);
      // Without its byte-order mark, as a browser's reader hands it over.
      assert.deepEqual(readSheetCsv(csv.slice(1)), read, `${what}, ${style} style: without the byte-order mark`);
    }
});

// A sheet of deviations says so in its set-up and gives each reading's
// size beside the deviation as typed; a sheet of sizes has neither.
test("the CSV of deviations: its mode, its master, and each deviation with its size", () => {
  const csv = csvOfRecord(deviationRecord(), "comma", DEVIATION_RUN);
  const lines = csv.split("\r\n");
  const at = lines.indexOf('"Units as typed";"mm";"um";"um"');
  assert.deepEqual(lines.slice(at + 1, at + 3), ['"Reading mode";"Deviations from a master"', '"Master";86000;"um"'], csv);
  const titles = lines.find((line) => line.startsWith('"Cylinder"')).split(";");
  const row = lines.find((line) => line.startsWith('"1";')).split(";");
  const cell = (title) => row[titles.indexOf('"' + title + '"')];
  // [column, cell]
  const cells = [
    ["Top thrust as typed", '"\'-4 um"'], ["Top thrust size (in)", "3,3857"], ["Top thrust size (mm)", "85,9960"],
    ["Top pin axis as typed", '"\'+12.5 um"'], ["Top pin axis size (mm)", "86,0125"],
    ["Middle thrust size (mm)", "86,0000"], ["Bottom pin axis as typed", '"−3 um"'], ["Bottom pin axis size (mm)", ""],
    ["Bottom thrust as typed", '"x um"'], ["Bottom thrust size (in)", ""],
  ];
  for (const [title, expected] of cells)
    assert.equal(cell(title), expected, title + " in " + lines.find((line) => line.startsWith('"1";')));
  const sizes = csvOfRecord(fullRecord(), "point", () => RUN);
  for (const absent of ["Reading mode", "Master", " size ("])
    assert.ok(!sizes.includes(absent), "a sheet of sizes has no " + JSON.stringify(absent));
});

// Bounds typed with a plus sign are written without it: the value, and
// the bytes written again, are the same.
test("a bound with a plus sign comes back without it", () => {
  const state = emptyState();
  Object.assign(state.band, { min: "+1", max: "+.5", unit: "mm" });
  state.sheet.boreTo.target = "+0.05";
  const record = typedRecord(state);
  for (const style of ["point", "comma"]) {
    const csv = csvOfRecord(record, style);
    const read = readSheetCsv(csv).record;
    assert.deepEqual([read.band.min, read.band.max, read.sheet.boreTo.target], ["1", ".5", "0.05"], `${style} style`);
    assert.equal(csvOfRecord(read, style), csv, `${style} style: written again`);
  }
});

// Files the page did not write, cut short or damaged: each refused with
// the line named. The lines counted are the file's: the engine's note in
// the full record takes three (lines 4 to 6), the grades three (21 to 23),
// the column titles are line 29, and the rows start at line 30.
test("files refused, their line named", () => {
  const point = csvOfRecord(fullRecord(), "point", () => RUN);
  const comma = csvOfRecord(fullRecord(), "comma", () => RUN);
  const titlesEnd = 'Bore-to check"\r\n';
  const firstRow = point.indexOf(titlesEnd) + titlesEnd.length;
  const seventeen = typedRecord(emptyState());
  seventeen.sheet.rows = Array.from({ length: 17 }, (_, i) => emptyRow(String(i + 1)));
  const cases = [
    ["empty", "", 1, "not a sheet the page wrote"],
    ["another CSV", "name,size\r\nA,1\r\n", 1, "not a sheet the page wrote"],
    ["a backup file", '{"engines": []}', 1, "not a sheet the page wrote"],
    ["a tab between cells", point.replace('"Engine",', '"Engine"\t'), 1, "not a sheet the page wrote"],
    ["cut inside a quoted cell", point.slice(0, point.indexOf("ring land")), 32, "never closes"],
    ["cut inside the last line", point.slice(0, -3), 48, "cut short"],
    ["the last line end cut off", point.slice(0, -2), 48, "does not end with a line end"],
    ["cut before the set-up", point.slice(0, point.indexOf('"Fit rule"')), 16, "the file ends before the line “Fit rule”"],
    ["cut after the column titles' line, one title short", point.slice(0, firstRow - ',"'.length - titlesEnd.length) + "\r\n",
      29, "35 cells where the page writes 36"],
    ["a quote inside a bare cell", point.replace('"Band minimum",-0.010', '"Band minimum",-0.0"10'), 14, "quote inside"],
    ["more after a closing quote", point.replace('"Date","2024-05-01"', '"Date","2024"-05-01'), 2, "after a closing quote"],
    ["a master in another unit than the bore column's",
      csvOfRecord(deviationRecord(), "point").replace('"Master",86000,"um"', '"Master",86000,"mm"'), 25,
      "gives the master in mm where the bore column is in um"],
    ["a reading mode not the page's",
      csvOfRecord(deviationRecord(), "point").replace('"Deviations from a master"', '"Dial"'), 24,
      "not a choice of the page's"],
    ["a lone carriage return", point.replace('"Band maximum","0,5","thou"\r\n', '"Band maximum","0,5","thou"\r'), 15,
      "carriage return without a line feed"],
    ["a line missing", point.replace('"Piston gauge point","TRUE"\r\n', ""), 12, "should start with “Piston gauge point”"],
    ["a title changed", point.replace('"Honing allowance"', '"Hone allowance"'), 25, "should start with “Honing allowance”"],
    ["a cell too many in the header", point.replace('"Date","2024-05-01"', '"Date","2024-05-01",'), 2,
      "3 cells where the page writes 2"],
    ["a cell too many in a row", point.slice(0, firstRow) + point.slice(firstRow).replace(",,", ",,,"), 30,
      "37 cells where the page writes 36"],
    ["a cell too few in a row", point.slice(0, firstRow) + point.slice(firstRow).replace(",,", ","), 30,
      "35 cells where the page writes 36"],
    ["a column title changed", point.replace('"Piston ID"', '"Piston"'), 29, "in column 16"],
    ["a unit the page does not know", point.replace('"0,5","thou"', '"0,5","yards"'), 15, "unit “yards”"],
    ["the band's unit changed on the target's line", point.replace('"Target clearance",2.5,"thou"',
      '"Target clearance",2.5,"mm"'), 24, "in mm where the file gave it in thou"],
    ["a bare cell that is not a number", point.replace('"Taper limit",0.50', '"Taper limit",0.5x'), 19, "“0.5x”"],
    ["a decimal point bare in the comma style", comma.replace('"Taper limit";0,50', '"Taper limit";0.50'), 19, "“0.50”"],
    ["a choice the page does not offer", point.replace('"Thrust, bottom"', '"Thrust, lowest"'), 16, "not a choice"],
    ["a taper rule the page does not offer", point.replace('"Larger top reading against larger bottom reading"',
      '"Larger top reading"'), 17, "not a choice"],
    ["an out-of-round rule given as a taper rule", point.replace('"Largest thrust reading against smallest pin reading"',
      '"Larger top reading against larger bottom reading"'), 18, "not a choice"],
    ["the taper rule's line missing", point.replace(/"Taper rule",[^\r]*\r\n/, ""), 17, "should start with “Taper rule”"],
    ["a typed value without its unit", point.replace('"3.9978 in"', '"3.9978"'), 30, "should end with its unit, in"],
    ["a typed value in another unit", point.replace('"3.9978 in"', '"3.9978 mm"'), 30, "should end with its unit, in"],
    ["a reading in another unit than the bore's", point.replace('"101,603 mm"', '"101,603 in"'), 30,
      "should end with its unit, mm"],
    ["seventeen cylinders", csvOfRecord(seventeen, "point"), 42, "cylinder 17; a sheet takes 16"],
  ];
  for (const [what, text, line, words] of cases) {
    const read = readSheetCsv(text);
    assert.equal(read.record, undefined, `${what}: not refused`);
    assert.match(read.refused, new RegExp("^The file cannot be opened as a sheet: line " + line + " "),
      `${what}: line ${line} named in ${JSON.stringify(read.refused)}`);
    assert.ok(read.refused.includes(words), `${what}: ${JSON.stringify(words)} in ${JSON.stringify(read.refused)}`);
  }
});

// Line ends rewritten to LF alone outside the quotes read the same record.
test("a file with LF line ends reads the same", () => {
  for (const style of ["point", "comma"]) {
    const csv = csvOfRecord(fullRecord(), style, () => RUN);
    let quoted = false;
    let lf = "";
    for (let i = 0; i < csv.length; i++) {
      if (csv[i] === '"')
        quoted = !quoted;
      if (!quoted && csv[i] === "\r" && csv[i + 1] === "\n")
        continue;
      lf += csv[i];
    }
    assert.deepEqual(readSheetCsv(lf), readSheetCsv(csv), `${style} style`);
  }
});
