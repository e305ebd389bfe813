// A slow, plainly correct model of decimal texts for the tests: a value is
// a BigInt count of units of ten to the power -scale.

// {units, scale} for a plain decimal text, or null. Deliberately written
// apart from web/decimal.js: character by character, no regular expression.
function exactValue(text) {
  if (typeof text !== "string")
    return null;
  let at = 0;
  let negative = false;
  if (text[at] === "+" || text[at] === "-") {
    negative = text[at] === "-";
    at += 1;
  }
  let digits = "";
  let scale = 0;
  let seenPoint = false;
  for (; at < text.length; at += 1) {
    const character = text[at];
    if (character === "." && !seenPoint) {
      seenPoint = true;
    } else if (character >= "0" && character <= "9") {
      digits += character;
      if (seenPoint)
        scale += 1;
    } else {
      return null;
    }
  }
  if (digits === "")
    return null;
  const units = BigInt(digits);
  return { units: negative ? -units : units, scale };
}

function tenTo(power) {
  return 10n ** BigInt(power);
}

// -1, 0 or 1.
function exactCompare(a, b) {
  const scale = Math.max(a.scale, b.scale);
  const left = a.units * tenTo(scale - a.scale);
  const right = b.units * tenTo(scale - b.scale);
  return left < right ? -1 : left > right ? 1 : 0;
}

// The value times ten to the power PLACES.
function exactShift(value, places) {
  if (places >= 0) {
    if (value.scale >= places)
      return { units: value.units, scale: value.scale - places };
    return { units: value.units * tenTo(places - value.scale), scale: 0 };
  }
  return { units: value.units, scale: value.scale - places };
}

function exactSubtract(a, b) {
  const scale = Math.max(a.scale, b.scale);
  return { units: a.units * tenTo(scale - a.scale) - b.units * tenTo(scale - b.scale), scale };
}

// A random plain decimal text, with the awkward parts frequent: signs,
// leading zeros, no integer part, no fraction, trailing zeros, zero itself.
function randomPlainText(random) {
  const pick = (choices) => choices[Math.floor(random() * choices.length)];
  const someDigits = (most) => {
    let text = "";
    const count = Math.floor(random() * (most + 1));
    for (let i = 0; i < count; i += 1)
      text += pick(["0", "0", "0", "1", "2", "5", "9", String(Math.floor(random() * 10))]);
    return text;
  };
  for (;;) {
    const sign = pick(["", "", "-", "+"]);
    const whole = someDigits(4);
    const point = pick(["", ".", "."]);
    const fraction = point === "" ? "" : someDigits(5);
    if (whole + fraction !== "")
      return sign + whole + point + fraction;
  }
}

// A small seeded generator, so that a failure can be repeated.
function seededRandom(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export { exactValue, exactCompare, exactShift, exactSubtract, randomPlainText, seededRandom };
