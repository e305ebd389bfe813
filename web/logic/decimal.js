// Decimal texts are compared and moved as strings of digits, so that what
// the page shows is always the text the program printed or the user typed,
// never a number that went through floating point.

// A plain decimal text: an optional sign, digits, an optional point and
// digits, at least one digit in all; no exponent and no blanks.
function decimalLayout(text) {
  if (typeof text !== "string")
    return null;
  const parts = /^([+-]?)([0-9]*)(?:\.([0-9]*))?$/.exec(text);
  if (parts === null)
    return null;
  const whole = parts[2];
  const fraction = parts[3] === undefined ? "" : parts[3];
  if (whole === "" && fraction === "")
    return null;
  return { negative: parts[1] === "-", whole, fraction };
}

// The canonical form: the value is (negative ? -1 : 1) times 0.DIGITS times
// ten to the power POINT, where DIGITS has no leading and no trailing zero.
// Zero is {negative: false, digits: "", point: 0} whatever its sign or zeros,
// so that equal values give equal forms.
export function parseDecimal(text) {
  const layout = decimalLayout(text);
  if (layout === null)
    return null;
  const written = layout.whole + layout.fraction;
  const leadingZeros = written.length - written.replace(/^0+/, "").length;
  const digits = written.slice(leadingZeros).replace(/0+$/, "");
  if (digits === "")
    return { negative: false, digits: "", point: 0 };
  return { negative: layout.negative, digits, point: layout.whole.length - leadingZeros };
}

// -1, 0 or 1 for the magnitudes of two canonical forms, both nonzero or
// both zero.
function decimalCompareMagnitude(a, b) {
  if (a.point !== b.point)
    return a.point < b.point ? -1 : 1;
  const width = Math.max(a.digits.length, b.digits.length);
  const left = a.digits.padEnd(width, "0");
  const right = b.digits.padEnd(width, "0");
  if (left === right)
    return 0;
  return left < right ? -1 : 1;
}

// -1 for a negative value, 0 for zero, 1 for a positive value.
function decimalSign(form) {
  if (form.digits === "")
    return 0;
  return form.negative ? -1 : 1;
}

export function compareDecimal(a, b) {
  const left = parseDecimal(a);
  const right = parseDecimal(b);
  if (left === null || right === null)
    return null;
  const leftSign = decimalSign(left);
  const rightSign = decimalSign(right);
  if (leftSign !== rightSign)
    return leftSign < rightSign ? -1 : 1;
  // Of two negative values the one of the smaller magnitude is the larger;
  // two zeros are equal either way round.
  return leftSign > 0 ? decimalCompareMagnitude(left, right) : decimalCompareMagnitude(right, left);
}

// The text with its point moved PLACES to the right (left when negative).
// Every digit written stays, trailing zeros of the fraction included; zeros
// are added where the point moves past the digits, and leading zeros are
// dropped but for the one before a point. A minus sign stays as written,
// "-0.0000" included; a plus sign is dropped. Null for a text that is not
// plain or a PLACES that is not a whole number.
export function shiftPoint(text, places) {
  const layout = decimalLayout(text);
  if (layout === null || !Number.isSafeInteger(places))
    return null;
  let digits = layout.whole + layout.fraction;
  let pointAt = layout.whole.length + places;
  if (pointAt < 0) {
    digits = "0".repeat(-pointAt) + digits;
    pointAt = 0;
  } else if (pointAt > digits.length) {
    digits = digits + "0".repeat(pointAt - digits.length);
  }
  const whole = digits.slice(0, pointAt).replace(/^0+/, "") || "0";
  const fraction = digits.slice(pointAt);
  const sign = layout.negative ? "-" : "";
  return fraction === "" ? sign + whole : sign + whole + "." + fraction;
}

// Twice a plain decimal text, exactly, to the places it has; null for a
// text that is not plain.
export function doubledDecimal(text) {
  const layout = decimalLayout(text);
  if (layout === null)
    return null;
  const places = layout.fraction.length;
  const digits = (BigInt(layout.whole + layout.fraction) * 2n).toString().padStart(places + 1, "0");
  const whole = digits.slice(0, digits.length - places);
  const sign = layout.negative ? "-" : "";
  return places === 0 ? sign + whole : sign + whole + "." + digits.slice(digits.length - places);
}
