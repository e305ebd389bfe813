// web/csv.js: the sheet's CSV byte for byte: byte-order mark, layout, the
// set-up, RFC 4180 quoting of every text cell, formula-looking texts, the
// band's bounds as numbers, the cylinders' labels, the message on one line,
// the two styles; and the
// download's file name. test_csv.py reads the same output back with Python's
// csv module and a spreadsheet.
import test from "node:test";
import assert from "node:assert/strict";
import { csvFileName, sheetCsv } from "../../web/logic/csv.js";

const TITLE_LIST = ["Cylinder", "Piston as typed", "Bore as typed", "Clearance as typed", "Computed", "Piston (in)",
  "Bore (in)", "Clearance (in)", "Piston (mm)", "Bore (mm)", "Clearance (mm)", "Verdict", "Warning", "Status", "Message",
  "Piston ID", "Note", "Top thrust as typed", "Top pin axis as typed", "Middle thrust as typed", "Middle pin axis as typed",
  "Bottom thrust as typed", "Bottom pin axis as typed", "Fitting reading", "Taper (in)", "Taper (mm)", "Taper verdict",
  "Out-of-round (in)", "Out-of-round (mm)", "Out-of-round verdict", "Grades", "Hone to (in)", "Hone to (mm)",
  "Bore to (in)", "Bore to (mm)", "Bore-to check"];
// Every title is a text cell, in quotes.
const TITLES = TITLE_LIST.map((title) => '"' + title + '"').join(",") + "\r\n";
// A row's cells after its message, empty for a row without readings,
// piston ID, note, grades or machinist's sizes.
const EMPTY_AFTER_MESSAGE = 21;
// The header's lines after its note, for a sheet that gives none of them.
const MORE_HEADER = ["Depth of the top reading", "Depth of the middle reading", "Depth of the bottom reading",
  "Block temperature", "Piston temperature", "Piston gauge point", "Instruments"];

function oneRowSheet(changes) {
  const row = {
    cylinder: "A1",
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
  const titlesEnd = 'Bore-to check"\r\n';
  const line = csv.slice(csv.indexOf(titlesEnd) + titlesEnd.length, -2);
  const separator = csv.includes('"Cylinder";') ? ";" : ",";
  assert.ok(line.endsWith(separator.repeat(EMPTY_AFTER_MESSAGE)), `the cells after the message empty: ${line}`);
  return line.slice(0, line.length - EMPTY_AFTER_MESSAGE);
}

// The lines of a CSV from the one starting with the title FROM to the one
// before the title TO, without the last CR LF.
function linesBetween(csv, from, to) {
  const start = csv.indexOf(`\r\n"${from}"`) + 2;
  const end = csv.indexOf(`\r\n"${to}"`, start);
  assert.ok(start > 1 && end > start, `"${from}" before "${to}" in ${JSON.stringify(csv.slice(0, 900))}`);
  return csv.slice(start, end);
}

// A set-up with every part typed, and its lines in each style.
const SETUP = {
  fitRule: "thrust-2",
  taperRule: "largest",
  outOfRoundRule: "height",
  limits: { taper: "0.50", outOfRound: "0.3", unit: "thou" },
  grades: { text: "A 3.9990 3.9995\nB 3.9995 4.0000", unit: "in" },
  boreTo: { target: "2.5", allowance: "0.50", unit: "thou" },
  temperatureUnit: "F",
  units: { piston: "in", bore: "mm", clearance: "thou" },
};
const SETUP_POINT = '"Fit rule","Thrust, middle"\r\n'
  + '"Taper rule","Larger top reading against larger bottom reading"\r\n'
  + '"Out-of-round rule","Thrust against pin at each height"\r\n"Taper limit",0.50,"thou"\r\n"Out-of-round limit",0.3,"thou"\r\n'
  + '"Grades","A 3.9990 3.9995\nB 3.9995 4.0000","in"\r\n"Target clearance",2.5,"thou"\r\n'
  + '"Honing allowance",0.50,"thou"\r\n"Temperature unit","°F"\r\n"Units as typed","in","mm","thou"';
const SETUP_COMMA = '"Fit rule";"Thrust, middle"\r\n'
  + '"Taper rule";"Larger top reading against larger bottom reading"\r\n'
  + '"Out-of-round rule";"Thrust against pin at each height"\r\n"Taper limit";0,50;"thou"\r\n"Out-of-round limit";0,3;"thou"\r\n'
  + '"Grades";"A 3.9990 3.9995\nB 3.9995 4.0000";"in"\r\n"Target clearance";2,5;"thou"\r\n'
  + '"Honing allowance";0,50;"thou"\r\n"Temperature unit";"°F"\r\n"Units as typed";"in";"mm";"thou"';

test("a sheet in both styles, byte for byte", () => {
  const sheet = {
    header: { engine: "V8 rebuild", date: "2024-05-01", measuredBy: "Bench 2", note: "" },
    band: { min: "0.0020", max: "0.0035", unit: "in" },
    setup: SETUP,
    rows: [oneRowSheet({}).rows[0], oneRowSheet({
      cylinder: "2", computed: null, values: null, verdict: null, verdictWord: "", status: 1,
      typed: { piston: { text: "", unit: "mm" }, bore: { text: "", unit: "mm" }, clearance: { text: "0.05", unit: "mm" } },
      message: "Error: Enter any 2 of the 3 dimensions!\n",
    }).rows[0]],
  };
  const empty = (separator) => separator.repeat(EMPTY_AFTER_MESSAGE);
  const more = (separator) => MORE_HEADER.map((title) => `"${title}"${separator}\r\n`).join("");
  const point = '\uFEFF"Engine","V8 rebuild"\r\n"Date","2024-05-01"\r\n"Measured by","Bench 2"\r\n"Note",\r\n' + more(",")
    + '"Band minimum",0.0020,"in"\r\n"Band maximum",0.0035,"in"\r\n' + SETUP_POINT + '\r\n"Temperature warning",\r\n'
    + TITLES
    + '"A1","3 in",,"3.0 thou","bore",3.0000,3.0030,0.0030,76.2000,76.2762,0.0762,"Within",,0,' + empty(",") + "\r\n"
    + '"2",,,"0.05 mm",,,,,,,,,,1,"Error: Enter any 2 of the 3 dimensions!"' + empty(",") + "\r\n";
  assert.equal(sheetCsv(sheet, "point"), point, "point style");
  const comma = '\uFEFF"Engine";"V8 rebuild"\r\n"Date";"2024-05-01"\r\n"Measured by";"Bench 2"\r\n"Note";\r\n' + more(";")
    + '"Band minimum";0,0020;"in"\r\n"Band maximum";0,0035;"in"\r\n' + SETUP_COMMA + '\r\n"Temperature warning";\r\n'
    + TITLES.replace(/,/g, ";")
    + '"A1";"3 in";;"3.0 thou";"bore";3,0000;3,0030;0,0030;76,2000;76,2762;0,0762;"Within";;0;' + empty(";") + "\r\n"
    + '"2";;;"0.05 mm";;;;;;;;;;1;"Error: Enter any 2 of the 3 dimensions!"' + empty(";") + "\r\n";
  assert.equal(sheetCsv(sheet, "comma"), comma, "comma style");
  assert.equal(sheetCsv(sheet, "semicolon"), null, "unknown style");
  assert.equal(sheetCsv({ ...sheet, rows: [] }, "point"), point.slice(0, point.indexOf(TITLES) + TITLES.length),
    "no rows");
});

// The set-up's lines, between the band and the temperature warning: the
// choices as their titles, each bound a number as typed (or a text when
// not plain) with its unit, the grades one cell with its lines, and the
// units of the columns; a sheet given without a set-up has a new engine's.
test("the set-up's lines", () => {
  const none = '"Fit rule","The largest reading"\r\n"Taper rule","Top against bottom in each direction"\r\n'
    + '"Out-of-round rule","Thrust against pin at each height"\r\n"Taper limit",,\r\n"Out-of-round limit",,\r\n"Grades",,\r\n'
    + '"Target clearance",,\r\n"Honing allowance",,\r\n"Temperature unit","°C"\r\n"Units as typed","in","in","in"';
  const cases = [
    ["every part typed", SETUP, SETUP_POINT, SETUP_COMMA],
    ["none given", undefined, none, none.replace(/,/g, ";")],
    ["one limit, texts not plain", {
      ...SETUP, fitRule: "largest", taperRule: "direction", outOfRoundRule: "largest", limits: { taper: "", outOfRound: "0,3", unit: "um" },
      grades: { text: "", unit: "mm" }, boreTo: { target: "+2", allowance: "=1", unit: "mm" }, temperatureUnit: "C",
      units: { piston: "um", bore: "um", clearance: "um" },
    }, '"Fit rule","The largest reading"\r\n"Taper rule","Top against bottom in each direction"\r\n'
      + '"Out-of-round rule","Largest thrust reading against smallest pin reading"\r\n"Taper limit",,\r\n"Out-of-round limit","0,3","um"\r\n"Grades",,\r\n'
      + '"Target clearance",2,"mm"\r\n"Honing allowance","\'=1","mm"\r\n"Temperature unit","°C"\r\n'
      + '"Units as typed","um","um","um"',
    '"Fit rule";"The largest reading"\r\n"Taper rule";"Top against bottom in each direction"\r\n'
      + '"Out-of-round rule";"Largest thrust reading against smallest pin reading"\r\n"Taper limit";;\r\n"Out-of-round limit";"0,3";"um"\r\n"Grades";;\r\n'
      + '"Target clearance";2;"mm"\r\n"Honing allowance";"\'=1";"mm"\r\n"Temperature unit";"°C"\r\n'
      + '"Units as typed";"um";"um";"um"'],
    ["a grade line with quotes and a formula", { ...SETUP, grades: { text: '=A "1"\r\nB', unit: "mm" } },
      SETUP_POINT.replace('"A 3.9990 3.9995\nB 3.9995 4.0000","in"', '"\'=A ""1""\r\nB","mm"'),
      SETUP_COMMA.replace('"A 3.9990 3.9995\nB 3.9995 4.0000";"in"', '"\'=A ""1""\r\nB";"mm"')],
  ];
  for (const [what, setup, pointLines, commaLines] of cases) {
    const sheet = { ...oneRowSheet({}), setup };
    for (const [style, lines] of [["point", pointLines], ["comma", commaLines]])
      assert.equal(linesBetween(sheetCsv(sheet, style), "Fit rule", "Temperature warning"), lines, `${what}, ${style} style`);
  }
});

// The band's two lines, between the header's last line and the set-up, in
// each style: a bound that is a plain decimal is a number as typed, bare,
// with the style's decimal mark and without a plus sign; any other bound is
// a text cell in quotes; the unit stands in a cell of its own.
test("the band's bounds are numbers, their unit a cell of its own", () => {
  const cases = [
    [null, '"Band minimum",,\r\n"Band maximum",,', '"Band minimum";;\r\n"Band maximum";;'],
    [{ min: "0.05", max: "0.07", unit: "mm" },
      '"Band minimum",0.05,"mm"\r\n"Band maximum",0.07,"mm"', '"Band minimum";0,05;"mm"\r\n"Band maximum";0,07;"mm"'],
    [{ min: "-0.010", max: "+0.010", unit: "mm" },
      '"Band minimum",-0.010,"mm"\r\n"Band maximum",0.010,"mm"', '"Band minimum";-0,010;"mm"\r\n"Band maximum";0,010;"mm"'],
    [{ min: "2.50", max: "3.50", unit: "thou" },
      '"Band minimum",2.50,"thou"\r\n"Band maximum",3.50,"thou"', '"Band minimum";2,50;"thou"\r\n"Band maximum";3,50;"thou"'],
    [{ min: "50", max: "75", unit: "um" },
      '"Band minimum",50,"um"\r\n"Band maximum",75,"um"', '"Band minimum";50;"um"\r\n"Band maximum";75;"um"'],
    [{ min: ".5", max: "5.", unit: "thou" },
      '"Band minimum",.5,"thou"\r\n"Band maximum",5.,"thou"', '"Band minimum";,5;"thou"\r\n"Band maximum";5,;"thou"'],
    [{ min: "-0", max: "+.5", unit: "in" },
      '"Band minimum",-0,"in"\r\n"Band maximum",.5,"in"', '"Band minimum";-0;"in"\r\n"Band maximum";,5;"in"'],
    [{ min: "", max: "0.0035", unit: "in" },
      '"Band minimum",,\r\n"Band maximum",0.0035,"in"', '"Band minimum";;\r\n"Band maximum";0,0035;"in"'],
    [{ min: "0.0020", max: "", unit: "in" },
      '"Band minimum",0.0020,"in"\r\n"Band maximum",,', '"Band minimum";0,0020;"in"\r\n"Band maximum";;'],
    [{ min: "0,05", max: "0.07 mm", unit: "mm" },
      '"Band minimum","0,05","mm"\r\n"Band maximum","0.07 mm","mm"', '"Band minimum";"0,05";"mm"\r\n"Band maximum";"0.07 mm";"mm"'],
    [{ min: "-1e3", max: "=1", unit: "in" },
      '"Band minimum","\'-1e3","in"\r\n"Band maximum","\'=1","in"', '"Band minimum";"\'-1e3";"in"\r\n"Band maximum";"\'=1";"in"'],
    [{ min: "-", max: "+", unit: "in" },
      '"Band minimum","\'-","in"\r\n"Band maximum","\'+","in"', '"Band minimum";"\'-";"in"\r\n"Band maximum";"\'+";"in"'],
    [{ min: "--1", max: "+-1", unit: "in" },
      '"Band minimum","\'--1","in"\r\n"Band maximum","\'+-1","in"', '"Band minimum";"\'--1";"in"\r\n"Band maximum";"\'+-1";"in"'],
  ];
  for (const [band, pointLines, commaLines] of cases) {
    const sheet = { ...oneRowSheet({}), band };
    for (const [style, lines] of [["point", pointLines], ["comma", commaLines]])
      assert.equal(linesBetween(sheetCsv(sheet, style), "Band minimum", "Fit rule"), lines,
        `band ${JSON.stringify(band)}, ${style} style`);
  }
});

// A temperature warning stands between the set-up and the column titles,
// one text cell in both styles, so that a figure measured off the
// reference temperature is not filed without it.
test("the temperature warning is a line of the header", () => {
  const warning = "The block: Measured at 30 °C, warmer than 18–22 °C. Let the parts come to room temperature.";
  const sheet = { ...oneRowSheet({}), temperatureWarning: warning };
  for (const [style, separator] of [["point", ","], ["comma", ";"]]) {
    const csv = sheetCsv(sheet, style);
    assert.ok(csv.includes(`"in"\r\n"Temperature warning"${separator}"${warning}"\r\n"Cylinder"${separator}`),
      `${style} style: ${JSON.stringify(csv.slice(0, 900))}`);
  }
});

// A cylinder's label is a text cell as typed, in quotes, whatever it looks
// like (a number, a date, a truth value), guarded where it looks like a
// formula; a label that is a plain number needs no guard, and one that
// starts with apostrophes before a formula gets one more.
test("the cylinders' labels are text cells", () => {
  const cases = [
    ["A1", '"A1"'],
    ["L3", '"L3"'],
    ["5", '"5"'],
    ["16", '"16"'],
    ["05", '"05"'],
    ["1e5", '"1e5"'],
    ["3/4", '"3/4"'],
    ["TRUE", '"TRUE"'],
    ["1-2", '"1-2"'],
    ["0.50", '"0.50"'],
    ["-5", '"-5"'],
    ["2.5", '"2.5"'],
    ["=1", `"'=1"`],
    ["+A", `"'+A"`],
    ["-x", `"'-x"`],
    ["@A1", `"'@A1"`],
    ["\t1", `"'\t1"`],
    ["'=1", `"''=1"`],
    ["''+A", `"'''+A"`],
    ["'A", `"'A"`],
    ["'-5", `"'-5"`],
    ["'", `"'"`],
    ["L, front", '"L, front"'],
    ["R; rear", '"R; rear"'],
    ['"4"', '"""4"""'],
    ["Zylinder Nr. 3 (hinten)", '"Zylinder Nr. 3 (hinten)"'],
    ["", ""],
  ];
  for (const [cylinder, cell] of cases) {
    const sheet = oneRowSheet({ cylinder });
    assert.equal(lastLine(sheetCsv(sheet, "point")),
      `${cell},"3 in",,"3.0 thou","bore",3.0000,3.0030,0.0030,76.2000,76.2762,0.0762,"Within",,0,`,
      `label ${JSON.stringify(cylinder)}, point style`);
    assert.equal(lastLine(sheetCsv(sheet, "comma")),
      `${cell};"3 in";;"3.0 thou";"bore";3,0000;3,0030;0,0030;76,2000;76,2762;0,0762;"Within";;0;`,
      `label ${JSON.stringify(cylinder)}, comma style`);
  }
});

// A text cell (here the warning) is in quotes, the same in each style,
// its quotes doubled, guarded where it looks like a formula.
test("text cells are quoted and guarded", () => {
  const cases = [
    ["plain words", '"plain words"'],
    ["a, b", '"a, b"'],
    ["a; b", '"a; b"'],
    ['say "76.2"', '"say ""76.2"""'],
    ['"', '""""'],
    ["two\r\nlines", '"two\r\nlines"'],
    ["cr\ronly", '"cr\ronly"'],
    ["lf\nonly", '"lf\nonly"'],
    ["=1+1", `"'=1+1"`],
    ["+1+1", `"'+1+1"`],
    ["-1+1", `"'-1+1"`],
    ["@SUM(A1)", `"'@SUM(A1)"`],
    ["\tx", `"'\tx"`],
    ["\rx", `"'\rx"`],
    ['=HYPERLINK("x","y")', `"'=HYPERLINK(""x"",""y"")"`],
    ["-1e3", `"'-1e3"`],
    ["-", `"'-"`],
    ["-0.0100", '"-0.0100"'],
    ["+1", '"+1"'],
    ["x=1", '"x=1"'],
    ["'=1", `"''=1"`],
    ["", ""],
  ];
  for (const [text, cell] of cases) {
    const sheet = oneRowSheet({ warning: text });
    assert.equal(lastLine(sheetCsv(sheet, "point")),
      `"A1","3 in",,"3.0 thou","bore",3.0000,3.0030,0.0030,76.2000,76.2762,0.0762,"Within",${cell},0,`,
      `warning ${JSON.stringify(text)}, point style`);
    assert.equal(lastLine(sheetCsv(sheet, "comma")),
      `"A1";"3 in";;"3.0 thou";"bore";3,0000;3,0030;0,0030;76,2000;76,2762;0,0762;"Within";${cell};0;`,
      `warning ${JSON.stringify(text)}, comma style`);
  }
});

test("every text column is guarded: header, band, set-up, label, typed values, verdict, message, ID, note, grades", () => {
  const sheet = oneRowSheet({
    cylinder: "=A1",
    typed: { piston: { text: "=1", unit: "in" }, bore: { text: "@x", unit: "mm" }, clearance: { text: "-2", unit: "um" } },
    verdictWord: "+bad", message: "=2\n", pistonId: "=p", note: "@n", grades: "-g", sizesCheck: "=c",
  });
  sheet.header = { engine: "=e", date: "+d", measuredBy: "@m", note: "\tn", depth1: "=20 mm" };
  sheet.band = { min: "-1x", max: "=2", unit: "=in" };
  sheet.setup = { ...SETUP, grades: { text: "+g", unit: "in" }, limits: { taper: "@t", outOfRound: "", unit: "thou" } };
  sheet.temperatureWarning = "-t";
  const csv = sheetCsv(sheet, "point");
  const expected = `\uFEFF"Engine","'=e"\r\n"Date","'+d"\r\n"Measured by","'@m"\r\n"Note","'\tn"\r\n`
    + `"Depth of the top reading","'=20 mm"\r\n` + MORE_HEADER.slice(1).map((title) => `"${title}",\r\n`).join("")
    + `"Band minimum","'-1x","'=in"\r\n"Band maximum","'=2","'=in"\r\n`
    + SETUP_POINT.replace('"Taper limit",0.50,"thou"\r\n"Out-of-round limit",0.3,"thou"',
      `"Taper limit","'@t","thou"\r\n"Out-of-round limit",,`)
      .replace('"A 3.9990 3.9995\nB 3.9995 4.0000"', `"'+g"`)
    + `\r\n"Temperature warning","'-t"\r\n` + TITLES
    + `"'=A1","'=1 in","'@x mm","'-2 um","bore",3.0000,3.0030,0.0030,76.2000,76.2762,0.0762,"'+bad",,0,`
    + `"'=2","'=p","'@n"` + ",".repeat(13) + `,"'-g"` + ",".repeat(4) + `,"'=c"\r\n`;
  assert.equal(csv, expected);
});

test("printed values are numbers, bare, in the style's decimal mark; other texts stay text", () => {
  const cases = [
    ["3.0000", "3.0000", "3,0000"],
    ["-0.0100", "-0.0100", "-0,0100"],
    ["-0.0000", "-0.0000", "-0,0000"],
    ["0.0000", "0.0000", "0,0000"],
    ["12345678901234567890.1234", "12345678901234567890.1234", "12345678901234567890,1234"],
    ["1.#INF", '"1.#INF"', '"1.#INF"'],
    ["-1.#INF", `"'-1.#INF"`, `"'-1.#INF"`],
  ];
  for (const [printed, pointCell, commaCell] of cases) {
    const sheet = oneRowSheet({ values: { piston: ["3.0000", "76.2000"], bore: ["3.0030", "76.2762"],
      clearance: [printed, printed] } });
    assert.equal(lastLine(sheetCsv(sheet, "point")),
      `"A1","3 in",,"3.0 thou","bore",3.0000,3.0030,${pointCell},76.2000,76.2762,${pointCell},"Within",,0,`,
      `clearance printed ${JSON.stringify(printed)}, point style`);
    assert.equal(lastLine(sheetCsv(sheet, "comma")),
      `"A1";"3 in";;"3.0 thou";"bore";3,0000;3,0030;${commaCell};76,2000;76,2762;${commaCell};"Within";;0;`,
      `clearance printed ${JSON.stringify(printed)}, comma style`);
  }
});

test("the program's message is written on one line", () => {
  const cases = [
    ["", ""],
    ["Error: Enter any 2 of the 3 dimensions!\n", '"Error: Enter any 2 of the 3 dimensions!"'],
    ["Error: Enter any 2 of the 3 dimensions!\r\n", '"Error: Enter any 2 of the 3 dimensions!"'],
    ["\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n",
      '"run-time error M6104: MATH - floating-point error: overflow"'],
    ["pistfit: illegal option -- x\nUsage: pistfit -{i|m}p -{i|m}c -{i|m}b\n",
      '"pistfit: illegal option -- x Usage: pistfit -{i|m}p -{i|m}c -{i|m}b"'],
    ["a\n\nb\r\rc\n\r", '"a  b  c"'],
    ["\n\n\r\n", ""],
    ["  spaced  \n", '"  spaced  "'],
    ["tab\there\n", '"tab\there"'],
    ["a, \"b\"\n", '"a, ""b"""'],
    ["\n-x\n", `"'-x"`],
  ];
  for (const [message, cell] of cases)
    assert.equal(lastLine(sheetCsv(oneRowSheet({ message }), "point")),
      `"A1","3 in",,"3.0 thou","bore",3.0000,3.0030,0.0030,76.2000,76.2762,0.0762,"Within",,0,${cell}`,
      `message ${JSON.stringify(message)}`);
});

test("rows not run and rows without values leave their cells empty", () => {
  const cases = [
    [{ status: null, values: null, computed: null, verdictWord: "" }, '"A1","3 in",,"3.0 thou",,,,,,,,,,,'],
    [{ status: -1, values: null, computed: null, verdictWord: "" }, '"A1","3 in",,"3.0 thou",,,,,,,,,,-1,'],
    [{ status: 129, values: null, computed: "bore", verdictWord: "" }, '"A1","3 in",,"3.0 thou","bore",,,,,,,,,129,'],
  ];
  for (const [changes, line] of cases)
    assert.equal(lastLine(sheetCsv(oneRowSheet(changes), "point")), line, `row ${JSON.stringify(changes)}`);
});

// The download's name from the engine's name and the date: "pistfit-" and
// what of them is safe in a file name, "pistfit-sheet" without either; each
// case given for the point style, the comma style's name ending
// "-semicolons.csv" in its place.
test("the download's file name", () => {
  const date = "2026-12-25";
  const cases = [
    ["V8 350 / block #2", date, "pistfit-V8-350-block-2-2026-12-25"],
    ["", "", "pistfit-sheet"],
    ["  ", " / ", "pistfit-sheet"],
    ["...", "--", "pistfit-sheet"],
    ["Käfer 1600", "", "pistfit-Käfer-1600"],
    ["", date, "pistfit-2026-12-25"],
    ["", "2026/12/25", "pistfit-2026-12-25"],
    ["", "25.12.2026", "pistfit-25.12.2026"],
    ["a/b\\c", "", "pistfit-a-b-c"],
    ['x<>:"|?*\u0000\u001f\u007fy', "", "pistfit-x-y"],
    ["line\r\nbreak\ttab", "", "pistfit-line-break-tab"],
    ["V8 5.7L", "", "pistfit-V8-5.7L"],
    ["..hidden", "", "pistfit-hidden"],
    ["block 2.", "", "pistfit-block-2"],
    ["a . b", "", "pistfit-a-b"],
    ["a - b", "", "pistfit-a-b"],
    ["a--b", "", "pistfit-a-b"],
    ["-a-", "-1-", "pistfit-a-1"],
    ["_a_", "", "pistfit-_a_"],
    ["Müller’s Käfer", "", "pistfit-Müller-s-Käfer"],
    ["Mu\u0308ller", "", "pistfit-M\u00fcller"],
    ["Жигули 2101", date, "pistfit-Жигули-2101-2026-12-25"],
    ["トヨタ 2JZ", "", "pistfit-トヨタ-2JZ"],
    ["इंजन ٣", "", "pistfit-इंजन-٣"],
    ["V8 🔥", "", "pistfit-V8"],
    ["x\u202egpj.exe", "", "pistfit-x-gpj.exe"],
    ["x\u00a0y\u200bz", "", "pistfit-x-y-z"],
    ["x²", "", "pistfit-x"],
    ["CON", "", "pistfit-CON"],
    ["nul", "", "pistfit-nul"],
    ["COM1", "", "pistfit-COM1"],
    ["LPT9", "", "pistfit-LPT9"],
    ["PRN.txt", "AUX", "pistfit-PRN.txt-AUX"],
    ["a".repeat(200), date, "pistfit-" + "a".repeat(61) + "-2026-12-25"],
    ["a".repeat(200), "", "pistfit-" + "a".repeat(72)],
    ["a".repeat(72), "", "pistfit-" + "a".repeat(72)],
    ["x".repeat(71) + " yy", "", "pistfit-" + "x".repeat(71)],
    ["x".repeat(71) + ".yy", "", "pistfit-" + "x".repeat(71)],
    ["𝐀".repeat(60), "", "pistfit-" + "𝐀".repeat(36)],
    ["𝐀".repeat(60), date, "pistfit-" + "𝐀".repeat(30) + "-2026-12-25"],
    ["ü".repeat(100), "", "pistfit-" + "ü".repeat(72)],
    ["V8", "1".repeat(100), "pistfit-" + "1".repeat(72)],
  ];
  for (const [engine, typedDate, stem] of cases) {
    const header = { engine, date: typedDate, measuredBy: "J. Müller", note: "=1" };
    const what = `engine ${JSON.stringify(engine)}, date ${JSON.stringify(typedDate)}`;
    const name = csvFileName(header, "point");
    assert.equal(name, stem + ".csv", `${what}, point style`);
    assert.equal(csvFileName(header, "comma"), stem + "-semicolons.csv", `${what}, comma style`);
    // Whatever the expected names say, each name is safe everywhere.
    assert.match(name, /^pistfit-[\p{L}\p{M}\p{Nd}_.-]*[\p{L}\p{M}\p{Nd}_]\.csv$/u, `${what}: safe characters`);
    assert.doesNotMatch(name, /--|-\.|\.-/, `${what}: no runs of separators`);
    assert.ok(stem.length <= 80, `${what}: ${stem.length} code units`);
    assert.ok(name.isWellFormed(), `${what}: no lone surrogate`);
  }
  assert.equal(csvFileName({ engine: "V8", date }, "semicolon"), null, "unknown style");
});
