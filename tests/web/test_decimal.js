// web/decimal.js: exact comparison and point shifts of decimal texts,
// against tables of awkward texts and a BigInt model (exact_decimal.js).
import test from "node:test";
import assert from "node:assert/strict";
import { parseDecimal, compareDecimal, shiftPoint } from "../../web/logic/decimal.js";
import { exactValue, exactCompare, exactShift, randomPlainText, seededRandom } from "./exact_decimal.js";

const NOT_PLAIN = ["1e3", "1E3", "1d3", "", "-", "+", ".", "-.", "+.", " 1", "1 ", "\t1", "1\n",
  "1.2.3", "--1", "+-1", "0x10", "1,5", "1_000", "Infinity", "NaN", "1.#INF", "-1.#INF",
  "\u22121", "\uff11", "\u0661", "3\"", "4 1/8", null, undefined, 5, {}, ["1"]];

test("texts that are not plain decimals are refused by every function", () => {
  for (const text of NOT_PLAIN) {
    const shown = JSON.stringify(text) ?? String(text);
    assert.equal(parseDecimal(text), null, `parseDecimal(${shown})`);
    assert.equal(compareDecimal(text, "1"), null, `compareDecimal(${shown}, "1")`);
    assert.equal(compareDecimal("1", text), null, `compareDecimal("1", ${shown})`);
    assert.equal(shiftPoint(text, 3), null, `shiftPoint(${shown}, 3)`);
  }
});

test("compareDecimal on a table of edge cases", () => {
  const cases = [
    ["-0.0000", "0", 0], ["-0", "+0", 0], [".0", "0.", 0], ["0", "-0.0001", 1],
    ["0.0020", "0.002", 0], ["007.50", "7.5", 0], [".5", "0.5", 0], ["5.", "5", 0],
    ["+1", "1", 0], ["-1", "1", -1], ["-1", "-2", 1], ["-0.0100", "-0.01", 0],
    ["10", "9.99", 1], ["9.99", "10", -1], ["0.0019", "0.002", -1], ["0.0031", "0.003", 1],
    ["100", "99.9999", 1], ["0.1", "0.09999999999999999999", 1],
    ["12345678901234567890.5", "12345678901234567890.4", 1],
    ["-12345678901234567890.5", "-12345678901234567890.4", -1],
    ["1000", "1", 1], ["0.001", "0.01", -1], ["2", "10", -1],
  ];
  for (const [a, b, expected] of cases) {
    assert.equal(compareDecimal(a, b), expected, `compareDecimal(${JSON.stringify(a)}, ${JSON.stringify(b)})`);
    assert.equal(compareDecimal(b, a), 0 - expected, `compareDecimal(${JSON.stringify(b)}, ${JSON.stringify(a)})`);
  }
});

test("compareDecimal agrees with the exact model on random texts", () => {
  const random = seededRandom(19);
  for (let i = 0; i < 20000; i += 1) {
    const a = randomPlainText(random);
    const b = i % 5 === 0 ? a.replace(/^[+-]?/, (sign) => (sign === "-" ? "" : "-")) : randomPlainText(random);
    const expected = exactCompare(exactValue(a), exactValue(b));
    assert.equal(compareDecimal(a, b), expected, `compareDecimal(${JSON.stringify(a)}, ${JSON.stringify(b)})`);
  }
});

test("parseDecimal gives one form per value, and the form holds that value", () => {
  const random = seededRandom(7);
  const texts = ["0", "-0.0000", "+.000", "0.0020", "2.000", "002", "-2", "100"];
  for (let i = 0; i < 3000; i += 1)
    texts.push(randomPlainText(random));
  const formOf = new Map();
  for (const text of texts) {
    const form = parseDecimal(text);
    assert.notEqual(form, null, `parseDecimal(${JSON.stringify(text)})`);
    assert.match(form.digits, /^(|[1-9]([0-9]*[1-9])?)$/, `digits of ${JSON.stringify(text)}`);
    // The form's value is 0.DIGITS times ten to the power POINT.
    const fromForm = form.digits === ""
      ? { units: 0n, scale: 0 }
      : exactShift({ units: (form.negative ? -1n : 1n) * BigInt(form.digits), scale: form.digits.length }, form.point);
    assert.equal(exactCompare(fromForm, exactValue(text)), 0, `value of parseDecimal(${JSON.stringify(text)})`);
    const value = exactValue(text);
    const key = value.units === 0n ? "0" : String(exactShift(value, 60).units);
    if (formOf.has(key))
      assert.deepEqual(form, formOf.get(key).form, `forms of ${JSON.stringify(text)} and ${JSON.stringify(formOf.get(key).text)}`);
    else
      formOf.set(key, { form, text });
  }
  assert.deepEqual(parseDecimal("-0.0000"), parseDecimal("0"), "zero has no sign");
});

test("shiftPoint on a table of edge cases", () => {
  const cases = [
    ["0.0020", 3, "2.0"], ["0.0025", 3, "2.5"], ["76.1500", 3, "76150.0"], ["-0.0100", 3, "-10.0"],
    ["1.5", 3, "1500"], ["2.5", -3, "0.0025"], ["0.0500", 3, "50.0"], ["0.0762", 3, "76.2"],
    ["-0.0000", 3, "-0.0"], ["0.0000", 3, "0.0"], ["0.0000", 4, "0"], ["0.0000", 5, "0"],
    ["1500", -3, "1.500"], ["100", -5, "0.00100"], ["-100", -3, "-0.100"], ["007.5", 0, "7.5"],
    [".5", 0, "0.5"], ["5.", 0, "5"], ["+1.5", 1, "15"], ["-.25", 1, "-2.5"], ["-.25", 2, "-25"],
    ["-.25", 3, "-250"], ["0.001", 3, "1"], ["0.001", 2, "0.1"], ["0.001", 4, "10"],
    ["12.34", -2, "0.1234"], ["12.34", -1, "1.234"], ["12.34", -4, "0.001234"], ["0", -3, "0.000"],
    ["3.0000", 0, "3.0000"], ["1", 3, "1000"],
  ];
  for (const [text, places, expected] of cases)
    assert.equal(shiftPoint(text, places), expected, `shiftPoint(${JSON.stringify(text)}, ${places})`);
});

test("shiftPoint refuses places that are not whole numbers", () => {
  for (const places of [0.5, NaN, Infinity, "3", null, undefined, 2 ** 60])
    assert.equal(shiftPoint("1.5", places), null, `shiftPoint("1.5", ${String(places)})`);
});

// What any shift must keep: the value times ten to the power PLACES, the
// sign as written, every fraction digit that stays behind the point, and no
// leading zero but the one before a point.
test("shiftPoint agrees with the exact model on random texts", () => {
  const random = seededRandom(3);
  for (let i = 0; i < 20000; i += 1) {
    const text = randomPlainText(random);
    const places = Math.floor(random() * 15) - 7;
    const shifted = shiftPoint(text, places);
    const name = `shiftPoint(${JSON.stringify(text)}, ${places}) = ${JSON.stringify(shifted)}`;
    assert.match(shifted, /^-?(0|[1-9][0-9]*)(\.[0-9]+)?$/, name);
    assert.equal(exactCompare(exactValue(shifted), exactShift(exactValue(text), places)), 0, name);
    assert.equal(shifted.startsWith("-"), text.startsWith("-"), `sign of ${name}`);
    const written = exactValue(text).scale;
    assert.equal(exactValue(shifted).scale, Math.max(0, written - places), `fraction digits of ${name}`);
  }
});
