// web/verdict.js: the verdict of a printed clearance against a band, at
// the band's edges in all four units, bands reaching below zero for coated
// pistons, and the bands that cannot be used.
import test from "node:test";
import assert from "node:assert/strict";
import { bandProblem, fitVerdict } from "../../web/logic/verdict.js";
import { exactValue, exactCompare, exactShift, seededRandom } from "./exact_decimal.js";

const band = (min, max, unit) => ({ min, max, unit });
const describe = (clearance, given) => `fitVerdict(${JSON.stringify(clearance)}, ${JSON.stringify(given)})`;

// In each case the text of the other unit system disagrees with the band,
// so that a verdict read from the wrong text shows.
test("the band's edges in each unit", () => {
  const cases = [
    // Inches: the band written with fewer digits than the program prints.
    [["0.0020", "99.9999"], band("0.002", "0.003", "in"), "within"],
    [["0.0019", "0.0000"], band("0.002", "0.003", "in"), "tight"],
    [["0.0030", "99.9999"], band("0.002", "0.003", "in"), "within"],
    [["0.0031", "0.0500"], band("0.002", "0.003", "in"), "loose"],
    [["0.0025", "99.9999"], band("0.0025", "0.0025", "in"), "within"],
    [["0.0000", "99.9999"], band("0", "0.001", "in"), "within"],
    // Thou: the inches text moved three places.
    [["0.0020", "99.9999"], band("2", "3", "thou"), "within"],
    [["0.0019", "99.9999"], band("2", "3", "thou"), "tight"],
    [["0.0030", "0.0000"], band("2.0", "3.00", "thou"), "within"],
    [["0.0031", "0.0000"], band("2", "3", "thou"), "loose"],
    [["0.0025", "0.0000"], band("2.6", "3", "thou"), "tight"],
    [["0.0025", "99.9999"], band("2", "2.4", "thou"), "loose"],
    [["0.0030", "0.0000"], band("0.002", "0.0029", "thou"), "loose"],
    // Millimetres.
    [["9.9999", "0.0500"], band("0.05", "0.076", "mm"), "within"],
    [["0.0000", "0.0499"], band("0.05", "0.076", "mm"), "tight"],
    [["9.9999", "0.0760"], band("0.05", "0.076", "mm"), "within"],
    [["0.0000", "0.0761"], band("0.05", "0.076", "mm"), "loose"],
    // Micrometres: the millimetre text moved three places.
    [["9.9999", "0.0500"], band("50", "76", "um"), "within"],
    [["9.9999", "0.0499"], band("50", "76", "um"), "tight"],
    [["0.0000", "0.0760"], band("50", "76", "um"), "within"],
    [["0.0000", "0.0761"], band("50", "76", "um"), "loose"],
    [["0.0000", "0.0762"], band("76.1", "76.3", "um"), "within"],
    [["9.9999", "0.0762"], band("76.3", "80", "um"), "tight"],
    [["0.0000", "10.0000"], band("9999", "10000", "um"), "within"],
    [["0.0000", "10.0001"], band("9999", "10000", "um"), "loose"],
  ];
  for (const [clearance, given, expected] of cases)
    assert.deepEqual(fitVerdict(clearance, given), { verdict: expected, reason: null }, describe(clearance, given));
});

// A band from zero up allows no interference, and one that cannot be used
// is no band.
test("a printed clearance below zero will not go in without a band below zero", () => {
  const clearances = [["-0.0000", "-0.0000"], ["-0.0100", "-0.2540"], ["0.0000", "-0.0001"],
    ["-0.0001", "0.0000"], ["-1.#INF", "-1.#INF"]];
  const bands = [null, band("0", "0.003", "in"), band("0", "100", "um"), band("-0", "0.003", "in"),
    band("-0.000", "0", "mm"), band("0.0000", "0.010", "mm"), band("x", "1", "mm"), band("3", "2", "thou"),
    band("-0.001", "-0.002", "mm"), band("-0.010", "0.010", "inch")];
  for (const clearance of clearances) {
    for (const given of bands) {
      const result = fitVerdict(clearance, given);
      assert.equal(result.verdict, "wont-fit", describe(clearance, given));
      assert.equal(result.reason, bandProblem(given), `reason of ${describe(clearance, given)}`);
    }
  }
});

// Makers' bands for coated pistons, and others reaching below zero: the
// printed clearance compared as any other, a minus sign and all. As above,
// the text of the other unit system disagrees with the band.
test("a band below zero allows interference", () => {
  const cases = [
    // -0.010 to +0.010 mm.
    [["-9.9999", "-0.0100"], band("-0.010", "+0.010", "mm"), "within"],
    [["0.0000", "-0.0101"], band("-0.010", "+0.010", "mm"), "tight"],
    [["-9.9999", "0.0100"], band("-0.010", "+0.010", "mm"), "within"],
    [["-0.0004", "0.0101"], band("-0.010", "+0.010", "mm"), "loose"],
    [["-0.0000", "-0.0003"], band("-0.010", "+0.010", "mm"), "within"],
    [["-0.0000", "-0.0000"], band("-0.010", "+0.010", "mm"), "within"],
    // -0.016 to +0.031 mm, its maximum typed without a sign.
    [["9.9999", "-0.0160"], band("-0.016", "0.031", "mm"), "within"],
    [["9.9999", "-0.0161"], band("-0.016", "0.031", "mm"), "tight"],
    [["-9.9999", "0.0310"], band("-0.016", "0.031", "mm"), "within"],
    [["-9.9999", "0.0311"], band("-0.016", "0.031", "mm"), "loose"],
    // -0.0004 to +0.0010 in.
    [["-0.0004", "-99.9999"], band("-0.0004", "+0.0010", "in"), "within"],
    [["-0.0005", "99.9999"], band("-0.0004", "+0.0010", "in"), "tight"],
    [["-0.0000", "-0.0003"], band("-0.0004", "+0.0010", "in"), "within"],
    [["0.0010", "-99.9999"], band("-0.0004", "+0.0010", "in"), "within"],
    [["0.0011", "-0.0003"], band("-0.0004", "+0.0010", "in"), "loose"],
    // Thou and micrometres, their texts moved three places.
    [["-0.0004", "-99.9999"], band("-0.4", "1", "thou"), "within"],
    [["-0.0005", "99.9999"], band("-0.4", "1", "thou"), "tight"],
    [["-9.9999", "-0.0100"], band("-10", "10", "um"), "within"],
    [["9.9999", "-0.0101"], band("-10", "10", "um"), "tight"],
    // Entirely below zero: a clearance above its maximum is loose, on
    // either side of zero.
    [["-9.9999", "-0.0099"], band("-0.030", "-0.010", "mm"), "loose"],
    [["-9.9999", "0.0050"], band("-0.030", "-0.010", "mm"), "loose"],
    [["9.9999", "-0.0200"], band("-0.030", "-0.010", "mm"), "within"],
    [["9.9999", "-0.0301"], band("-0.030", "-0.010", "mm"), "tight"],
    // Bounds of zero: at the maximum, zero of either sign is within.
    [["0.0000", "0.0000"], band("-0.010", "0", "mm"), "within"],
    [["-0.0000", "-0.0000"], band("-0.010", "-0", "mm"), "within"],
    [["-9.9999", "0.0001"], band("-0.010", "0.000", "mm"), "loose"],
    [["-0.0000", "-0.0025"], band("-0.0001", "0", "in"), "within"],
  ];
  for (const [clearance, given, expected] of cases)
    assert.deepEqual(fitVerdict(clearance, given), { verdict: expected, reason: null }, describe(clearance, given));
});

test("without a band and not below zero there is no verdict", () => {
  for (const clearance of [["0.0000", "0.0000"], ["0.0030", "0.0762"], ["1.#INF", "1.#INF"]])
    assert.deepEqual(fitVerdict(clearance, null), { verdict: null, reason: null }, describe(clearance, null));
});

test("bands that cannot be used, and why", () => {
  const cases = [
    [band("0.001", "0.003", "in"), null],
    [band("0", "0", "um"), null],
    [band("-0", "0.003", "in"), null],
    [band("0.0030", "0.003", "mm"), null],
    [band("-0.001", "0.003", "in"), null],
    [band("0", "-0", "in"), null],
    [band("-0.003", "-0.001", "mm"), null],
    [band("-0.016", "+0.031", "mm"), null],
    [band("", "0.003", "in"), "band-not-a-number"],
    [band("0.001", "", "in"), "band-not-a-number"],
    [band("1e-3", "0.003", "in"), "band-not-a-number"],
    [band("0.001", "0,003", "in"), "band-not-a-number"],
    [band(" 0.001", "0.003", "in"), "band-not-a-number"],
    [band("0.001", "-", "in"), "band-not-a-number"],
    [band(undefined, "0.003", "in"), "band-not-a-number"],
    [band("0.003", "0.002", "in"), "band-min-above-max"],
    [band("0.0031", "0.003", "thou"), "band-min-above-max"],
    [band("10", "9.99", "um"), "band-min-above-max"],
    [band("0", "-0.001", "in"), "band-min-above-max"],
    [band("-0.001", "-0.003", "mm"), "band-min-above-max"],
    [band("0.001", "0.003", "inch"), "band-unit-unknown"],
    [band("0.001", "0.003", "toString"), "band-unit-unknown"],
    [band("0.001", "0.003", "__proto__"), "band-unit-unknown"],
    [band("0.001", "0.003", undefined), "band-unit-unknown"],
    [null, null],
    ["0.001-0.003", "band-not-a-number"],
  ];
  for (const [given, expected] of cases) {
    assert.equal(bandProblem(given), expected, `bandProblem(${JSON.stringify(given)})`);
    // A band that cannot be used gives no verdict for a clearance inside it.
    const result = fitVerdict(["0.0020", "0.0500"], given);
    if (expected === null)
      assert.equal(result.reason, null, describe(["0.0020", "0.0500"], given));
    else
      assert.deepEqual(result, { verdict: null, reason: expected }, describe(["0.0020", "0.0500"], given));
  }
});

test("a printed clearance that is not a plain decimal gets no verdict against a band", () => {
  const cases = [[["1.#INF", "1.#INF"], band("0", "1", "in")], [["0.0020", "1.#INF"], band("0", "100", "um")],
    [["0.0020"], band("0", "1", "in")], [null, band("0", "1", "in")],
    [["-1.#INF", "-1.#INF"], band("-0.010", "0.010", "mm")]];
  for (const [clearance, given] of cases)
    assert.deepEqual(fitVerdict(clearance, given), { verdict: null, reason: "clearance-not-a-number" },
      describe(clearance, given));
});

// Random printed clearances and bands, on both sides of zero, judged by
// the exact model: a clearance printed below zero won't go in unless the
// band's minimum is below zero; else it is scaled to the band's unit and
// compared with each bound.
test("verdicts agree with the exact model", () => {
  const random = seededRandom(11);
  const sign = () => random() < 0.3 ? "-" : "";
  const fourDecimals = () => {
    const units = String(Math.floor(random() * 400)).padStart(5, "0");
    return sign() + units.slice(0, 1) + "." + units.slice(1);
  };
  const bandText = () => {
    const digits = String(Math.floor(random() * 400));
    const places = Math.floor(random() * 6);
    const padded = digits.padStart(places + 1, "0");
    return sign() + (places === 0 ? padded : padded.slice(0, -places) + "." + padded.slice(-places));
  };
  const zero = exactValue("0");
  const scaleOf = { in: [0, 0], thou: [0, 3], mm: [1, 0], um: [1, 3] };
  for (let i = 0; i < 20000; i += 1) {
    const clearance = [fourDecimals(), fourDecimals()];
    const unit = ["in", "thou", "mm", "um"][i % 4];
    let [min, max] = [bandText(), bandText()];
    if (exactCompare(exactValue(min), exactValue(max)) > 0)
      [min, max] = [max, min];
    const given = band(min, max, unit);
    const [printed, places] = scaleOf[unit];
    const value = exactShift(exactValue(clearance[printed]), places);
    const interference = clearance.some((text) => text.startsWith("-"));
    const expected = interference && exactCompare(exactValue(min), zero) >= 0 ? "wont-fit"
      : exactCompare(value, exactValue(min)) < 0 ? "tight"
      : exactCompare(value, exactValue(max)) > 0 ? "loose" : "within";
    assert.deepEqual(fitVerdict(clearance, given), { verdict: expected, reason: null }, describe(clearance, given));
  }
});
