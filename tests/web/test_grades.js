// web/grades.js over the real module: grade lines read or refused with
// their words and fixes, each grade's fit to a bore against the band from
// the clearances the program printed, the words of a row's grades, and the
// bore-to card's sizes with the runs that gave them.
//   PISTFIT_SITE=build/test-wasm/site node --no-warnings tests/web/test_grades.js
import test from "node:test";
import assert from "node:assert/strict";
import "./page_module.js";
import * as page from "../../web/logic/grades.js";

const { readGrades, gradeFits, gradesWords, boreToSizes } = page;

const band = (min, max, unit) => ({ min, max, unit });
const grade = (name, smallest, largest) => ({ name, line: 1, smallest, largest });
const describe = (...input) => JSON.stringify(input);

test("grade lines read whole, their three parts parted in each way a line may part them", async () => {
  const cases = [
    // [text, unit, [[name, line, smallest, largest]...]]
    ["1 79.965 79.975\n2 79.975 79.985", "mm", [["1", 1, "79.965", "79.975"], ["2", 2, "79.975", "79.985"]]],
    ["\n  A   79.965\t79.975  \n\n\nB 79.975 79.985\n", "mm", [["A", 2, "79.965", "79.975"], ["B", 5, "79.975", "79.985"]]],
    ["1 79.965 79.975\r\n2 79.975 79.985\r\n", "mm", [["1", 1, "79.965", "79.975"], ["2", 2, "79.975", "79.985"]]],
    // Blanks, a tab, a comma and a blank, a semicolon with or without blanks, and these mixed.
    ["A 85.960 85.970", "mm", [["A", 1, "85.960", "85.970"]]],
    ["A\t85.960\t85.970", "mm", [["A", 1, "85.960", "85.970"]]],
    ["A \t 85.960  \t85.970", "mm", [["A", 1, "85.960", "85.970"]]],
    ["A, 85.960, 85.970", "mm", [["A", 1, "85.960", "85.970"]]],
    ["A,\t85.960,   85.970", "mm", [["A", 1, "85.960", "85.970"]]],
    ["A , 85.960 , 85.970", "mm", [["A", 1, "85.960", "85.970"]]],
    ["A;85.960;85.970", "mm", [["A", 1, "85.960", "85.970"]]],
    ["A; 85.960; 85.970", "mm", [["A", 1, "85.960", "85.970"]]],
    ["A ;85.960 ; 85.970", "mm", [["A", 1, "85.960", "85.970"]]],
    ["A;85.960 85.970", "mm", [["A", 1, "85.960", "85.970"]]],
    ["A, 85.960;85.970", "mm", [["A", 1, "85.960", "85.970"]]],
    // The two sizes parted by a dash, after any separator.
    ["1 79.965-79.975", "mm", [["1", 1, "79.965", "79.975"]]],
    ["1 79.965–79.975", "mm", [["1", 1, "79.965", "79.975"]]],
    ["1 79.965 - 79.975", "mm", [["1", 1, "79.965", "79.975"]]],
    ["1 79.965 – 79.975", "mm", [["1", 1, "79.965", "79.975"]]],
    ["2;79.975-79.985", "mm", [["2", 1, "79.975", "79.985"]]],
    ["2, 79.975 - 79.985", "mm", [["2", 1, "79.975", "79.985"]]],
    // The minus of an exponent is no dash.
    ["1 7.9965e1-7.9975e1", "mm", [["1", 1, "7.9965e1", "7.9975e1"]]],
    ["1 7.9965e-2-7.9975e-2", "in", [["1", 1, "7.9965e-2", "7.9975e-2"]]],
    ["1 1e-3 2e-3", "in", [["1", 1, "1e-3", "2e-3"]]],
    ["1;1e-3;2e-3", "in", [["1", 1, "1e-3", "2e-3"]]],
    // Names as typed: their case, and a comma or a point inside one.
    ["STD 2998.5 2999.0", "thou", [["STD", 1, "2998.5", "2999.0"]]],
    ["Std; 2998.5; 2999.0\nos+1, 2999.0, 2999.5", "thou",
      [["Std", 1, "2998.5", "2999.0"], ["os+1", 2, "2999.0", "2999.5"]]],
    ["A,1 79.965 79.975", "mm", [["A,1", 1, "79.965", "79.975"]]],
    ["1 79965 79975", "um", [["1", 1, "79965", "79975"]]],
    ["one 3 3", "in", [["one", 1, "3", "3"]]],
    ["", "in", []],
  ];
  for (const [text, unit, expected] of cases) {
    const read = await readGrades(text, unit);
    assert.deepEqual(read.refused, [], describe(text, unit));
    assert.deepEqual(read.grades.map((g) => [g.name, g.line, g.smallest, g.largest]), expected, describe(text, unit));
  }
});

test("grade lines refused with their line, words that say why they are not used, and a fix that reads", async () => {
  const ask = "give the grade's name, in one word, then its smallest piston and its largest, parted by blanks, " +
    "by “, ” or by “;”, as “2 79.975 79.985”.";
  const parts = (count) => "it has " + count + (count === 1 ? " part" : " parts") + ", not 3; " + ask;
  const decimalComma = " A comma with no blank after it is read as a decimal comma, not as a separator.";
  const empty = "a separator starts or ends it, or two stand with nothing between them; " + ask;
  const atOrBelowZero = " reads as a value at or below zero, and a piston's size is above zero.";
  const stops = (which, text, taken, written) => which + " piston, “" + text + "”, is not read whole, only as " +
    taken + " millimetres, since the program stops at the comma in " + text + ". Write " + written + ", with a point.";
  const cases = [
    // [line text, unit, words after "is not used: ", fix]
    // Lines that do not part into a name and two sizes.
    ["1", "mm", parts(1), null],
    ["Std", "mm", parts(1), null],
    ["1 79.965", "mm", parts(2), null],
    ["1; 79.965", "mm", parts(2), null],
    ["1 79.965 79.975 79.985", "mm", parts(4), null],
    ["1;79.965;79.975;79.985", "mm", parts(4), null],
    ["Std 1 79.965 79.975", "mm", parts(4), null],
    ["1 1e-3", "in", parts(2), null],
    // A comma with no blank after it parts nothing.
    ["A,85.960,85.970", "mm", parts(1) + decimalComma, null],
    ["A,85.960, 85.970", "mm", parts(2) + decimalComma, null],
    // An empty part, where a separator starts or ends the line or two meet.
    [";85.960;85.970", "mm", empty, null],
    [";85.960-85.970", "mm", empty, null],
    ["A;;85.960;85.970", "mm", empty, null],
    ["A;85.960;", "mm", empty, null],
    [", A, 85.960, 85.970", "mm", empty, null],
    // Sizes the program does not read whole.
    ["1 79.965--79.975", "mm", "its largest piston, “-79.975”," + atOrBelowZero, null],
    ["1 79,965 79.975", "mm", stops("its smallest", "79,965", "79", "79.965"), "1 79.965 79.975"],
    ["1 79,965 79,975", "mm", stops("its smallest", "79,965", "79", "79.965") + " " +
      stops("Its largest", "79,975", "79", "79.975"), "1 79.965 79.975"],
    ["A;85,960;85,970", "mm", stops("its smallest", "85,960", "85", "85.960") + " " +
      stops("Its largest", "85,970", "85", "85.970"), "A;85.960;85.970"],
    ["A ; 85,960 ;85,970", "mm", stops("its smallest", "85,960", "85", "85.960") + " " +
      stops("Its largest", "85,970", "85", "85.970"), "A ; 85.960 ;85.970"],
    ["A, 85,960, 85.970", "mm", stops("its smallest", "85,960", "85", "85.960"), "A, 85.960, 85.970"],
    ["A\t85.960\t85,970", "mm", stops("its largest", "85,970", "85", "85.970"), "A\t85.960\t85.970"],
    ["A 85,960-85,970", "mm", stops("its smallest", "85,960", "85", "85.960") + " " +
      stops("Its largest", "85,970", "85", "85.970"), "A 85.960-85.970"],
    ["A;85,960 – 85,970", "mm", stops("its smallest", "85,960", "85", "85.960") + " " +
      stops("Its largest", "85,970", "85", "85.970"), "A;85.960 – 85.970"],
    // A fix is offered only where it gives a line that reads: turned round
    // where its sizes are in the wrong order, none where a size is not one.
    ["B;79,985;79,975", "mm", stops("its smallest", "79,985", "79", "79.985") + " " +
      stops("Its largest", "79,975", "79", "79.975"), "B;79.975;79.985"],
    ["B 79.985 79,975", "mm", stops("its largest", "79,975", "79", "79.975"), "B 79.975 79.985"],
    ["1 0,000 79.975", "mm", stops("its smallest", "0,000", "0", "0.000"), null],
    ["1 1,5 2", "mm", stops("its smallest", "1,5", "1", "1.5").replace("millimetres", "millimetre"), "1 1.5 2"],
    ["1 79.965 -", "mm", "its largest piston is not read, since “-” holds no number.", null],
    ["1 79,965 abc", "mm", stops("its smallest", "79,965", "79", "79.965") + " Its largest piston is not read, " +
      "since “abc” holds no number.", null],
    ["1 3.1 3.2in", "mm", "its largest piston, “3.2in”, is not read whole, only as 3.2 millimetres, since the " +
      "program ignores “in” in 3.2in. To give inches, choose that unit.", null],
    ["1 0 79.975", "mm", "its smallest piston, “0”," + atOrBelowZero, null],
    ["1 -79.975 79.975", "mm", "its smallest piston, “-79.975”," + atOrBelowZero, null],
    // Sizes the wrong way round: the fix turns them, in the line's own separators.
    ["1 79.985 79.975", "mm", "its smallest piston, 79.985, is larger than its largest, 79.975.", "1 79.975 79.985"],
    ["1 2999.1 2999.0", "thou", "its smallest piston, 2999.1, is larger than its largest, 2999.0.", "1 2999.0 2999.1"],
    ["B; 79.985; 79.975", "mm", "its smallest piston, 79.985, is larger than its largest, 79.975.",
      "B; 79.975; 79.985"],
    ["B, 79.985 - 79.975", "mm", "its smallest piston, 79.985, is larger than its largest, 79.975.",
      "B, 79.975 - 79.985"],
  ];
  for (const [text, unit, words, fix] of cases) {
    const read = await readGrades("OK 1 2\n\n" + text, unit);
    assert.deepEqual(read.grades.map((g) => g.name), ["OK"], describe(text, unit));
    assert.deepEqual(read.refused, [{ line: 3, text, words: "Line 3 of the grades, “" + text + "”, is not used: " +
      words, fix }], describe(text, unit));
    if (fix === null)
      continue;
    const mended = await readGrades(fix, unit);
    assert.deepEqual([mended.refused, mended.grades.map((g) => g.name)], [[], [text.split(/[\s,;]/)[0]]],
      describe("the fix", fix, "of", text));
  }
});

// Bore 80.010 mm against 0.025–0.045 mm: a grade's largest piston gives its
// tightest clearance, its smallest its loosest.
const MM_BAND = band("0.025", "0.045", "mm");
const BORE = { text: "80.010", unit: "mm" };

test("each grade's fit from the clearances of its two ends", async () => {
  const cases = [
    // [smallest, largest, fit, tightest, loosest], bore and band as above
    ["79.965", "79.985", "whole", ["0.0010", "0.0250"], ["0.0018", "0.0450"]],
    ["79.970", "79.980", "whole", ["0.0012", "0.0300"], ["0.0016", "0.0400"]],
    ["79.9649", "79.985", "part", ["0.0010", "0.0250"], ["0.0018", "0.0451"]],
    ["79.980", "79.990", "part", ["0.0008", "0.0200"], ["0.0012", "0.0300"]],
    ["79.960", "79.970", "part", ["0.0016", "0.0400"], ["0.0020", "0.0500"]],
    ["79.950", "80.000", "part", ["0.0004", "0.0100"], ["0.0024", "0.0600"]],
    ["79.990", "80.000", "none", ["0.0004", "0.0100"], ["0.0008", "0.0200"]],
    ["79.950", "79.960", "none", ["0.0020", "0.0500"], ["0.0024", "0.0600"]],
    ["80.015", "80.020", "none", ["-0.0004", "-0.0100"], ["-0.0002", "-0.0050"]],
    ["79.985", "79.985", "whole", ["0.0010", "0.0250"], ["0.0010", "0.0250"]],
  ];
  const fits = await gradeFits(BORE, cases.map(([s, l], i) => grade("G" + i, s, l)), "mm", MM_BAND);
  for (const [i, [smallest, largest, fit, tightest, loosest]] of cases.entries())
    assert.deepEqual(fits[i], {
      name: "G" + i, fit, tightest, loosest,
      args: [["-m", "-b", "80.010", "-p", largest], ["-m", "-b", "80.010", "-p", smallest]],
    }, describe(smallest, largest));
});

test("grades against bands in thou, µm and below zero, each compared in its own units", async () => {
  const cases = [
    // [bore, grades unit, [smallest, largest], band, fit, first run's arguments]
    [{ text: "3", unit: "in" }, "thou", ["2998.5", "2999.0"], band("1.0", "1.5", "thou"), "whole",
      ["-b", "3", "-p", "2.9990"]],
    [{ text: "3", unit: "in" }, "thou", ["2998.5", "2999.0"], band("1.1", "1.5", "thou"), "part",
      ["-b", "3", "-p", "2.9990"]],
    [{ text: "3", unit: "in" }, "in", ["2.9985", "2.9990"], band("1.0", "1.4", "thou"), "part",
      ["-b", "3", "-p", "2.9990"]],
    // The printed millimetres 0.0254 and 0.0381 against a band in µm.
    [{ text: "3", unit: "in" }, "in", ["2.9985", "2.9990"], band("25.4", "38.1", "um"), "whole",
      ["-b", "3", "-p", "2.9990"]],
    [{ text: "3", unit: "in" }, "in", ["2.9985", "2.9990"], band("25.5", "38.1", "um"), "part",
      ["-b", "3", "-p", "2.9990"]],
    [{ text: "80010", unit: "um" }, "um", ["79965", "79985"], band("25", "45", "um"), "whole",
      ["-m", "-b", "80.010", "-p", "79.985"]],
    [{ text: "80010", unit: "um" }, "um", ["79965", "79985"], band("25", "44.9", "um"), "part",
      ["-m", "-b", "80.010", "-p", "79.985"]],
    // A coated piston's band reaches below zero: an interference within it fits.
    [{ text: "80", unit: "mm" }, "mm", ["79.995", "80.005"], band("-0.010", "+0.010", "mm"), "whole",
      ["-m", "-b", "80", "-p", "80.005"]],
    [{ text: "80", unit: "mm" }, "mm", ["80.005", "80.015"], band("-0.010", "+0.010", "mm"), "part",
      ["-m", "-b", "80", "-p", "80.015"]],
    [{ text: "80", unit: "mm" }, "mm", ["80.012", "80.015"], band("-0.010", "+0.010", "mm"), "none",
      ["-m", "-b", "80", "-p", "80.015"]],
    [{ text: "80", unit: "mm" }, "mm", ["79.985", "79.995"], band("-0.010", "0.004", "mm"), "none",
      ["-m", "-b", "80", "-p", "79.995"]],
    [{ text: "80", unit: "mm" }, "mm", ["80.002", "80.010"], band("-0.010", "-0.002", "mm"), "whole",
      ["-m", "-b", "80", "-p", "80.010"]],
    // Without room for an interference, a piston larger than the bore won't go in.
    [{ text: "80", unit: "mm" }, "mm", ["79.995", "80.005"], band("0", "0.010", "mm"), "part",
      ["-m", "-b", "80", "-p", "80.005"]],
    [{ text: "3", unit: "in" }, "in", ["3.0001", "3.0002"], band("0", "1", "thou"), "none",
      ["-b", "3", "-p", "3.0002"]],
  ];
  for (const [bore, unit, [smallest, largest], usable, fit, args] of cases) {
    const [found] = await gradeFits(bore, [grade("1", smallest, largest)], unit, usable);
    assert.equal(found.fit, fit, describe(bore, unit, smallest, largest, usable, found));
    assert.deepEqual(found.args[0], args, describe(bore, unit, smallest, largest, usable));
  }
});

test("no band gives no fits, and a bore the program cannot use no fit", async () => {
  assert.deepEqual(await gradeFits(BORE, [grade("1", "79.965", "79.985")], "mm", null), []);
  for (const text of ["", "abc", "0", "1e400"]) {
    const [found] = await gradeFits({ text, unit: "mm" }, [grade("1", "79.965", "79.985")], "mm", MM_BAND);
    assert.deepEqual([found.fit, found.tightest, found.loosest], [null, null, null], describe(text, found));
  }
});

test("the words of a row's grades: whole first, then in part, each name as typed", () => {
  const fits = (...pairs) => pairs.map(([name, fit]) => ({ name, fit }));
  const cases = [
    [fits(), ""],
    [fits(["1", "whole"]), "Grade 1 fits wholly."],
    [fits(["1", "whole"], ["2", "part"], ["3", "whole"]), "Grades 1 and 3 fit wholly, grade 2 in part."],
    [fits(["1", "part"], ["2", "whole"], ["3", "part"], ["4", "part"]), "Grade 2 fits wholly, grades 1, 3 and 4 in part."],
    [fits(["1", "none"], ["2", "part"]), "No grade fits wholly; grade 2 fits in part."],
    [fits(["1", "part"], ["2", "part"]), "No grade fits wholly; grades 1 and 2 fit in part."],
    [fits(["1", "none"], ["2", "none"]), "No grade fits the band."],
    [fits(["1", "whole"], ["2", null]), "Grade 1 fits wholly. The fit of grade 2 could not be worked out."],
    // Names in capitals, in small letters and mixed, in every place of the words.
    [fits(["B", "whole"]), "Grade B fits wholly."],
    [fits(["a", "part"], ["B", "whole"], ["C", "part"]), "Grade B fits wholly, grades a and C in part."],
    [fits(["Std", "whole"], ["OS", "whole"], ["x", "part"]), "Grades Std and OS fit wholly, grade x in part."],
    [fits(["A", "none"], ["STD", "part"]), "No grade fits wholly; grade STD fits in part."],
    [fits(["A", "part"], ["Os+1", "part"], ["b", "part"]), "No grade fits wholly; grades A, Os+1 and b fit in part."],
    [fits(["a", "whole"], ["B", null], ["Cc", null]),
      "Grade a fits wholly. The fit of grades B and Cc could not be worked out."],
    [fits(["A", "none"], ["B", null]), "No grade fits the band. The fit of grade B could not be worked out."],
  ];
  for (const [given, words] of cases)
    assert.equal(gradesWords(given), words, describe(given));
});

test("the hone-to and bore-to sizes, each the program's run", async () => {
  const size = (text, unit) => ({ text, unit });
  const cases = [
    // [piston, target, allowance, honeTo, boreTo, args]
    // Across an inch upwards, and back below it by the allowance.
    [size("0.9995", "in"), size("1.5", "thou"), size("", "thou"), ["1.0010", "25.4254"], ["1.0010", "25.4254"],
      [["-p", "0.9995", "-c", "0.0015"]]],
    [size("0.9995", "in"), size("1.5", "thou"), size("0", "thou"), ["1.0010", "25.4254"], ["1.0010", "25.4254"],
      [["-p", "0.9995", "-c", "0.0015"]]],
    [size("0.9995", "in"), size("1.5", "thou"), size("1.5", "thou"), ["1.0010", "25.4254"], ["0.9995", "25.3873"],
      [["-p", "0.9995", "-c", "0.0015"], ["-b", "1.0010", "-c", "0.0015"]]],
    // A target below zero, a coated piston's: the hone-to size is below the piston.
    [size("1.0005", "in"), size("-1", "thou"), size("", "in"), ["0.9995", "25.3873"], ["0.9995", "25.3873"],
      [["-b", "1.0005", "-c", "0.001"]]],
    [size("80", "mm"), size("-10", "um"), size("0.005", "mm"), ["3.1492", "79.9900"], ["3.1490", "79.9850"],
      [["-m", "-b", "80", "-c", "0.010"], ["-m", "-b", "79.9900", "-c", "0.005"]]],
    // A target of zero hones to the piston as printed.
    [size("80", "mm"), size("0", "um"), size("10", "um"), ["3.1496", "80.0000"], ["3.1492", "79.9900"],
      [["-m", "-p", "80", "-b", "80"], ["-m", "-b", "80.0000", "-c", "0.010"]]],
    // Units of both systems: the bore-to run starts from the hone-to size in the piston's.
    [size("79.990", "mm"), size("1.2", "thou"), size("0.4", "thou"), ["3.1504", "80.0205"], ["3.1500", "80.0103"],
      [["-m", "-p", "79.990", "-i", "-c", "0.0012"], ["-m", "-b", "80.0205", "-i", "-c", "0.0004"]]],
    [size("3.1492", "in"), size("30", "um"), size("0.01", "mm"), ["3.1504", "80.0197"], ["3.1500", "80.0102"],
      [["-p", "3.1492", "-m", "-c", "0.030"], ["-b", "3.1504", "-m", "-c", "0.01"]]],
    [size("2999000", "um"), size("0.1", "mm"), size("", "mm"), ["118.0748", "2999.1000"], ["118.0748", "2999.1000"],
      [["-m", "-p", "2999.000", "-c", "0.1"]]],
  ];
  for (const [piston, target, allowance, honeTo, boreTo, args] of cases)
    assert.deepEqual(await boreToSizes(piston, target, allowance), { honeTo, boreTo, args, problem: "" },
      describe(piston, target, allowance));
});

test("the bore-to card refuses values it cannot use, in words", async () => {
  const size = (text, unit) => ({ text, unit });
  const cases = [
    // [piston, target, allowance, honeTo, problem]
    [size("", "mm"), size("0.03", "mm"), size("", "mm"), null, "Give the piston."],
    [size("0", "mm"), size("0.03", "mm"), size("", "mm"), null,
      "The piston reads as a value at or below zero; it must be above zero."],
    [size("-80", "mm"), size("0.03", "mm"), size("", "mm"), null,
      "The piston reads as a value at or below zero; it must be above zero."],
    [size("79,99", "mm"), size("0.03", "mm"), size("", "mm"), null,
      "The piston “79,99”: The program reads this as 79 millimetres: the program stops at the comma in 79,99. " +
      "Write 79.99, with a point."],
    [size("80", "mm"), size("", "mm"), size("", "mm"), null, "Give the target clearance."],
    [size("80", "mm"), size("abc", "mm"), size("", "mm"), null,
      "The target clearance “abc”: “abc” holds no number: the program reads it as 0, as if it were not given."],
    [size("80", "mm"), size("0.03", "mm"), size("-0.01", "mm"), null,
      "The honing allowance reads as a value below zero: the hone takes metal away, so give it as zero or more."],
    [size("80", "mm"), size("0.03", "mm"), size("2 mm", "mm"), null,
      "The honing allowance “2 mm”: The program reads this as 2 millimetres: the program ignores “ mm” in 2 mm. " +
      "The unit is chosen in the list beside the value."],
    [size("80", "mm"), size("-80", "mm"), size("", "mm"), null,
      "The hone-to size comes out at or below zero: check the values."],
    [size("80", "mm"), size("0.03", "mm"), size("81", "mm"), ["3.1508", "80.0300"],
      "The bore-to size comes out at or below zero: check the values."],
    [size("1e400", "mm"), size("0.03", "mm"), size("", "mm"), null,
      "The hone-to size could not be worked out from these values."],
  ];
  for (const [piston, target, allowance, honeTo, problem] of cases) {
    const sizes = await boreToSizes(piston, target, allowance);
    assert.deepEqual([sizes.honeTo, sizes.boreTo, sizes.problem], [honeTo, null, problem],
      describe(piston, target, allowance));
  }
});
