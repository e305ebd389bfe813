// web/match.js: pistons paired with bores, against a search over every
// pairing for the smallest spread of clearances (computed exactly), and
// against a plain reading of the tie rule.
import test from "node:test";
import assert from "node:assert/strict";
import { pairBySize } from "../../web/logic/pairing.js";
import { exactValue, exactCompare, exactSubtract, seededRandom } from "./exact_decimal.js";

// What the page hands over: the text and the number the program's reader
// made of it. For these plain texts Number() reads the same number.
const measured = (texts) => texts.map((text) => ({ text, value: Number(text) }));
const describe = (bores, pistons) => `pairBySize(${JSON.stringify(bores)}, ${JSON.stringify(pistons)})`;

function* permutations(items) {
  if (items.length <= 1) {
    yield items.slice();
    return;
  }
  for (let i = 0; i < items.length; i += 1) {
    const rest = items.slice(0, i).concat(items.slice(i + 1));
    for (const tail of permutations(rest))
      yield [items[i], ...tail];
  }
}

// The largest clearance minus the smallest, exactly, for PISTON_OF[i] in
// bore i.
function spread(boreTexts, pistonTexts, pistonOf) {
  const clearances = boreTexts.map((bore, i) => exactSubtract(exactValue(bore), exactValue(pistonTexts[pistonOf[i]])));
  let low = clearances[0];
  let high = clearances[0];
  for (const clearance of clearances) {
    if (exactCompare(clearance, low) < 0)
      low = clearance;
    if (exactCompare(clearance, high) > 0)
      high = clearance;
  }
  return exactSubtract(high, low);
}

function smallestSpread(boreTexts, pistonTexts) {
  let best = null;
  for (const pistonOf of permutations(boreTexts.map((_, i) => i))) {
    const candidate = spread(boreTexts, pistonTexts, pistonOf);
    if (best === null || exactCompare(candidate, best) < 0)
      best = candidate;
  }
  return best;
}

// The tie rule read plainly: again and again, the largest bore left (the
// first of equal ones) takes the largest piston left (the first of equal
// ones).
function pairingByHand(boreTexts, pistonTexts) {
  const boresLeft = boreTexts.map((_, i) => i);
  const pistonsLeft = pistonTexts.map((_, i) => i);
  const largestLeft = (left, texts) => left.reduce((best, i) =>
    exactCompare(exactValue(texts[i]), exactValue(texts[best])) > 0 ? i : best);
  const pistonOf = [];
  while (boresLeft.length > 0) {
    const bore = largestLeft(boresLeft, boreTexts);
    const piston = largestLeft(pistonsLeft, pistonTexts);
    pistonOf[bore] = piston;
    boresLeft.splice(boresLeft.indexOf(bore), 1);
    pistonsLeft.splice(pistonsLeft.indexOf(piston), 1);
  }
  return pistonOf.map((piston, bore) => ({ bore, piston }));
}

// Small engines with many ties: values from a short list near 3 in.
function randomEngine(random, count) {
  const bores = ["3.0000", "3.0005", "3.0010", "3.0010", "3.0025", "3.0040"];
  const pistons = ["2.9970", "2.9975", "2.9980", "2.9980", "2.9990", "3.0000", "3.0005"];
  const pick = (choices) => choices[Math.floor(random() * choices.length)];
  return {
    bores: Array.from({ length: count }, () => pick(bores)),
    pistons: Array.from({ length: count }, () => pick(pistons)),
  };
}

test("the pairing has the smallest spread of all pairings and keeps ties in order", () => {
  const random = seededRandom(6);
  for (let engine = 0; engine < 300; engine += 1) {
    const count = 1 + (engine % 7);
    const { bores, pistons } = randomEngine(random, count);
    const name = describe(bores, pistons);
    const pairs = pairBySize(measured(bores), measured(pistons));
    assert.deepEqual(pairs.map((pair) => pair.bore), bores.map((_, i) => i), `bores in their order: ${name}`);
    assert.deepEqual(pairs.map((pair) => pair.piston).sort((a, b) => a - b), pistons.map((_, i) => i),
      `each piston once: ${name}`);
    const pistonOf = pairs.map((pair) => pair.piston);
    assert.equal(exactCompare(spread(bores, pistons, pistonOf), smallestSpread(bores, pistons)), 0,
      `smallest spread: ${name}`);
    assert.deepEqual(pairs, pairingByHand(bores, pistons), `ties in input order: ${name}`);
  }
});

test("a table of small engines", () => {
  const cases = [
    [[], [], []],
    [["3.0010"], ["2.9980"], [0]],
    // The largest piston into the largest bore, wherever they stand.
    [["3.0000", "3.0020", "3.0010"], ["2.9990", "2.9970", "2.9980"], [1, 0, 2]],
    // Equal bores take equal-ranked pistons in the order given.
    [["3.0010", "3.0010", "3.0010"], ["2.9980", "2.9990", "2.9980"], [1, 0, 2]],
    [["3.0010", "3.0000", "3.0010"], ["2.9980", "2.9980", "2.9980"], [0, 2, 1]],
    // Values the reader made from texts that are written differently.
    [["3.001", "3.0010", "3.00100"], ["2.998", "2.9980", "2.99800"], [0, 1, 2]],
    [["76.2", "76.21", "76.19"], ["76.15", "76.14", "76.16"], [0, 2, 1]],
  ];
  for (const [bores, pistons, expected] of cases) {
    const pairs = pairBySize(measured(bores), measured(pistons));
    assert.deepEqual(pairs, expected.map((piston, bore) => ({ bore, piston })), describe(bores, pistons));
  }
});

test("sixteen cylinders are paired, more or unequal counts are refused", () => {
  const sixteen = Array.from({ length: 16 }, (_, i) => `3.00${String(i).padStart(2, "0")}`);
  const reversed = sixteen.slice().reverse();
  const pairs = pairBySize(measured(sixteen), measured(reversed));
  assert.deepEqual(pairs, sixteen.map((_, i) => ({ bore: i, piston: 15 - i })), "sixteen in opposite orders");
  const seventeen = [...sixteen, "3.0016"];
  const refused = [
    [seventeen, seventeen], [sixteen, sixteen.slice(1)], [sixteen.slice(1), sixteen],
    [["3.0000"], []], [[], ["3.0000"]],
  ];
  for (const [bores, pistons] of refused)
    assert.equal(pairBySize(measured(bores), measured(pistons)), null, describe(bores, pistons));
});

test("values the page did not read are refused", () => {
  const good = { text: "3.0000", value: 3 };
  const cases = [
    [[{ text: "x", value: NaN }], [good]],
    [[good], [{ text: "3", value: "3" }]],
    [[good], [{ text: "3" }]],
    [[null], [good]],
    [null, [good]],
    [[good], "3"],
  ];
  for (const [bores, pistons] of cases)
    assert.equal(pairBySize(bores, pistons), null, describe(bores, pistons));
  // An infinity is a number the reader makes of a huge text; it ranks first.
  const huge = { text: "1e999", value: Infinity };
  assert.deepEqual(pairBySize([good, huge], [huge, good]), [{ bore: 0, piston: 1 }, { bore: 1, piston: 0 }],
    "an infinity ranks largest");
});
