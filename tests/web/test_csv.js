// web/csv.js: the sheet's CSV byte for byte: layout, RFC 4180 quoting,
// formula-looking texts, the message on one line, the two styles.
// test_csv.py reads the same output back with Python's csv module and a
// spreadsheet.
import test from "node:test";
import assert from "node:assert/strict";
import { sheetCsv } from "../../web/csv.js";

const TITLES = "Cylinder,Piston as typed,Bore as typed,Clearance as typed,Computed,Piston (in),Bore (in),"
  + "Clearance (in),Piston (mm),Bore (mm),Clearance (mm),Verdict,Warning,Status,Message\r\n";

function oneRowSheet(changes) {
  const row = {
    cylinder: 1,
    typed: { piston: { text: "3", unit: "in" }, bore: { text: "", unit: "in" }, clearance: { text: "3.0", unit: "thou" } },
    computed: "bore",
    values: { piston: ["3.0000", "76.2000"], bore: ["3.0030", "76.2762"], clearance: ["0.0030", "0.0762"] },
    verdict: "within",
    verdictWord: "Within",
    warning: "",
    status: 0,
    message: "",
    ...changes,
  };
  return { header: { engine: "", date: "", measuredBy: "", note: "" }, band: null, rows: [row] };
}

// The one cylinder's line of a CSV, without its CR LF: what follows the
// column titles, which end the same in both styles.
function lastLine(csv) {
  assert.ok(csv.endsWith("\r\n"), `ends with CR LF: ${JSON.stringify(csv)}`);
  const titlesEnd = "Message\r\n";
  return csv.slice(csv.indexOf(titlesEnd) + titlesEnd.length, -2);
}

test("a sheet in both styles, byte for byte", () => {
  const sheet = {
    header: { engine: "V8 rebuild", date: "2024-05-01", measuredBy: "Bench 2", note: "" },
    band: { min: "0.0020", max: "0.0035", unit: "in" },
    rows: [oneRowSheet({}).rows[0], oneRowSheet({
      cylinder: 2, computed: null, values: null, verdict: null, verdictWord: "", status: 1,
      typed: { piston: { text: "", unit: "mm" }, bore: { text: "", unit: "mm" }, clearance: { text: "0.05", unit: "mm" } },
      message: "Error: Enter any 2 of the 3 dimensions!\n",
    }).rows[0]],
  };
  const point = "Engine,V8 rebuild\r\nDate,2024-05-01\r\nMeasured by,Bench 2\r\nNote,\r\n"
    + "Band minimum,0.0020 in\r\nBand maximum,0.0035 in\r\n" + TITLES
    + "1,3 in,,3.0 thou,bore,3.0000,3.0030,0.0030,76.2000,76.2762,0.0762,Within,,0,\r\n"
    + "2,,,0.05 mm,,,,,,,,,,1,Error: Enter any 2 of the 3 dimensions!\r\n";
  assert.equal(sheetCsv(sheet, "point"), point, "point style");
  const comma = "Engine;V8 rebuild\r\nDate;2024-05-01\r\nMeasured by;Bench 2\r\nNote;\r\n"
    + "Band minimum;0.0020 in\r\nBand maximum;0.0035 in\r\n" + TITLES.replace(/,/g, ";")
    + "1;3 in;;3.0 thou;bore;3,0000;3,0030;0,0030;76,2000;76,2762;0,0762;Within;;0;\r\n"
    + "2;;;0.05 mm;;;;;;;;;;1;Error: Enter any 2 of the 3 dimensions!\r\n";
  assert.equal(sheetCsv(sheet, "comma"), comma, "comma style");
  assert.equal(sheetCsv(sheet, "semicolon"), null, "unknown style");
  assert.equal(sheetCsv({ ...sheet, rows: [] }, "point"), point.slice(0, point.indexOf(TITLES) + TITLES.length),
    "no rows");
});

test("the band lines are empty without a band", () => {
  const csv = sheetCsv(oneRowSheet({}), "point");
  assert.ok(csv.includes("\r\nBand minimum,\r\nBand maximum,\r\nCylinder,"), JSON.stringify(csv));
});

// A text cell (here the warning) in each style: quoted where it holds the
// separator, a quote or a line break; guarded where it looks like a formula.
test("text cells are quoted and guarded", () => {
  const cases = [
    ["plain words", "plain words", "plain words"],
    ["a, b", '"a, b"', "a, b"],
    ["a; b", "a; b", '"a; b"'],
    ['say "76.2"', '"say ""76.2"""', '"say ""76.2"""'],
    ['"', '""""', '""""'],
    ["two\r\nlines", '"two\r\nlines"', '"two\r\nlines"'],
    ["cr\ronly", '"cr\ronly"', '"cr\ronly"'],
    ["lf\nonly", '"lf\nonly"', '"lf\nonly"'],
    ["=1+1", "'=1+1", "'=1+1"],
    ["+1+1", "'+1+1", "'+1+1"],
    ["-1+1", "'-1+1", "'-1+1"],
    ["@SUM(A1)", "'@SUM(A1)", "'@SUM(A1)"],
    ["\tx", "'\tx", "'\tx"],
    ["\rx", "\"'\rx\"", "\"'\rx\""],
    ['=HYPERLINK("x","y")', '"\'=HYPERLINK(""x"",""y"")"', '"\'=HYPERLINK(""x"",""y"")"'],
    ["-1e3", "'-1e3", "'-1e3"],
    ["-", "'-", "'-"],
    ["-0.0100", "-0.0100", "-0.0100"],
    ["+1", "+1", "+1"],
    ["x=1", "x=1", "x=1"],
    ["", "", ""],
  ];
  for (const [text, pointCell, commaCell] of cases) {
    const sheet = oneRowSheet({ warning: text });
    assert.equal(lastLine(sheetCsv(sheet, "point")),
      `1,3 in,,3.0 thou,bore,3.0000,3.0030,0.0030,76.2000,76.2762,0.0762,Within,${pointCell},0,`,
      `warning ${JSON.stringify(text)}, point style`);
    assert.equal(lastLine(sheetCsv(sheet, "comma")),
      `1;3 in;;3.0 thou;bore;3,0000;3,0030;0,0030;76,2000;76,2762;0,0762;Within;${commaCell};0;`,
      `warning ${JSON.stringify(text)}, comma style`);
  }
});

test("every text column is guarded: header, typed values, verdict, message", () => {
  const sheet = oneRowSheet({
    typed: { piston: { text: "=1", unit: "in" }, bore: { text: "@x", unit: "mm" }, clearance: { text: "-2", unit: "um" } },
    verdictWord: "+bad", message: "=2\n",
  });
  sheet.header = { engine: "=e", date: "+d", measuredBy: "@m", note: "\tn" };
  sheet.band = { min: "-1", max: "2", unit: "in" };
  const csv = sheetCsv(sheet, "point");
  const expected = "Engine,'=e\r\nDate,'+d\r\nMeasured by,'@m\r\nNote,'\tn\r\n"
    + "Band minimum,'-1 in\r\nBand maximum,2 in\r\n" + TITLES
    + "1,'=1 in,'@x mm,'-2 um,bore,3.0000,3.0030,0.0030,76.2000,76.2762,0.0762,'+bad,,0,'=2\r\n";
  assert.equal(csv, expected);
});

test("printed values are numbers in the style's decimal mark; other texts stay text", () => {
  const cases = [
    ["3.0000", "3.0000", "3,0000"],
    ["-0.0100", "-0.0100", "-0,0100"],
    ["-0.0000", "-0.0000", "-0,0000"],
    ["0.0000", "0.0000", "0,0000"],
    ["12345678901234567890.1234", "12345678901234567890.1234", "12345678901234567890,1234"],
    ["1.#INF", "1.#INF", "1.#INF"],
    ["-1.#INF", "'-1.#INF", "'-1.#INF"],
  ];
  for (const [printed, pointCell, commaCell] of cases) {
    const sheet = oneRowSheet({ values: { piston: ["3.0000", "76.2000"], bore: ["3.0030", "76.2762"],
      clearance: [printed, printed] } });
    assert.equal(lastLine(sheetCsv(sheet, "point")),
      `1,3 in,,3.0 thou,bore,3.0000,3.0030,${pointCell},76.2000,76.2762,${pointCell},Within,,0,`,
      `clearance printed ${JSON.stringify(printed)}, point style`);
    assert.equal(lastLine(sheetCsv(sheet, "comma")),
      `1;3 in;;3.0 thou;bore;3,0000;3,0030;${commaCell};76,2000;76,2762;${commaCell};Within;;0;`,
      `clearance printed ${JSON.stringify(printed)}, comma style`);
  }
});

test("the program's message is written on one line", () => {
  const cases = [
    ["", ""],
    ["Error: Enter any 2 of the 3 dimensions!\n", "Error: Enter any 2 of the 3 dimensions!"],
    ["Error: Enter any 2 of the 3 dimensions!\r\n", "Error: Enter any 2 of the 3 dimensions!"],
    ["\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n",
      "run-time error M6104: MATH - floating-point error: overflow"],
    ["pistfit: illegal option -- x\nUsage: pistfit -{i|m}p -{i|m}c -{i|m}b\n",
      "pistfit: illegal option -- x Usage: pistfit -{i|m}p -{i|m}c -{i|m}b"],
    ["a\n\nb\r\rc\n\r", "a  b  c"],
    ["\n\n\r\n", ""],
    ["  spaced  \n", "  spaced  "],
    ["tab\there\n", "tab\there"],
    ["a, \"b\"\n", '"a, ""b"""'],
    ["\n-x\n", "'-x"],
  ];
  for (const [message, cell] of cases)
    assert.equal(lastLine(sheetCsv(oneRowSheet({ message }), "point")),
      `1,3 in,,3.0 thou,bore,3.0000,3.0030,0.0030,76.2000,76.2762,0.0762,Within,,0,${cell}`,
      `message ${JSON.stringify(message)}`);
});

test("rows not run and rows without values leave their cells empty", () => {
  const cases = [
    [{ status: null, values: null, computed: null, verdictWord: "" }, "1,3 in,,3.0 thou,,,,,,,,,,,"],
    [{ status: -1, values: null, computed: null, verdictWord: "" }, "1,3 in,,3.0 thou,,,,,,,,,,-1,"],
    [{ status: 129, values: null, computed: "bore", verdictWord: "" }, "1,3 in,,3.0 thou,bore,,,,,,,,,129,"],
    [{ cylinder: 16 }, "16,3 in,,3.0 thou,bore,3.0000,3.0030,0.0030,76.2000,76.2762,0.0762,Within,,0,"],
  ];
  for (const [changes, line] of cases)
    assert.equal(lastLine(sheetCsv(oneRowSheet(changes), "point")), line, `row ${JSON.stringify(changes)}`);
});
