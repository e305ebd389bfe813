// What a measuring device types into the sheet's readings, piston and
// bore: the keys it presses taken by their place, whatever the keyboard
// layout, and its text made the text the program reads, with the device's
// own text shown beside. The listeners sit on the sheet's table, so the
// rows it draws again need nothing of their own.
import { READING_HEIGHTS, READING_DIRECTIONS, DEVIATION_MODE } from "../logic/facts.js";
import { deviceReading } from "../logic/gauge.js";
import { capitalised, quoted } from "../logic/words.js";
import { state } from "../state.js";
import { $, readingBox, isReadingBox } from "../widgets/dom.js";

const sheetBody = () => $("sheet").tBodies[0];

// A device in keyboard mode sends the positions of keys, which another
// keyboard layout turns into other characters: the digit row of one types
// "&é\"'(" for "12345". In a reading each such key is taken by its place.
// The keys of the minus and the point are taken so only unshifted: with
// Shift they type a tolerance mark ("<", ">") a device sends after a value.
const KEY_OF_CODE = {
  ...Object.fromEntries([...Array(10).keys()].flatMap((digit) =>
    [["Digit" + digit, String(digit)], ["Numpad" + digit, String(digit)]])),
  NumpadSubtract: "-", NumpadDecimal: ".",
};
const UNSHIFTED_KEY_OF_CODE = { Minus: "-", Period: ".", Comma: "." };

function typeByCode(event) {
  const input = event.target;
  const key = KEY_OF_CODE[event.code] || (event.shiftKey ? undefined : UNSHIFTED_KEY_OF_CODE[event.code]);
  if (!isReadingBox(input) || key === undefined || event.key === key || event.key.length !== 1 ||
      event.ctrlKey || event.altKey || event.metaKey || event.isComposing)
    return;
  event.preventDefault();
  input.setRangeText(key, input.selectionStart, input.selectionEnd, "end");
  input.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText", data: key }));
}

const isDeviceBox = (element) => isReadingBox(element) ||
  (element instanceof HTMLInputElement && (element.name === "piston" || element.name === "bore"));
const boxUnit = (input) => state.sheet.units[isReadingBox(input) ? "bore" : input.name];
const boxName = (input) => isReadingBox(input) ?
  READING_HEIGHTS.find(({ height }) => String(height) === input.dataset.height).title.toLowerCase() + ", " +
  READING_DIRECTIONS.find(({ direction }) => direction === input.dataset.direction).title.toLowerCase() : input.name;
const boxKey = (input) => isReadingBox(input) ? input.dataset.height + "-" + input.dataset.direction : input.name;

// Each row's texts as a gauge sent them, by box, while the box holds what
// was made of them: {from, plain} or {from, refused}.
const fromDevice = new WeakMap();
const rowOf = (rowElement) => state.sheet.rows[[...sheetBody().rows].indexOf(rowElement)];

// A box's text a device shaped becomes the plain text the program reads,
// typed into it as a key would be, so that it is one more edit of the row.
function onChange(event) {
  const input = event.target;
  if (!isDeviceBox(input))
    return;
  const rowElement = input.closest("tr");
  const found = deviceReading(input.value, boxUnit(input), isReadingBox(input) && state.sheet.readingMode === DEVIATION_MODE);
  if (found === null)
    return;
  const row = rowOf(rowElement);
  const kept = fromDevice.get(row) || new Map();
  fromDevice.set(row, kept);
  kept.set(boxKey(input), { ...found, name: boxName(input) });
  if (found.plain !== undefined) {
    input.value = found.plain;
    input.dispatchEvent(new Event("input", { bubbles: true }));
  }
  showFromDevice(rowElement);
}

// The note under a row's readings: each box's text as the gauge sent it,
// or why it was not taken. A box typed over since drops out.
function showFromDevice(rowElement) {
  const row = rowOf(rowElement);
  const kept = row === undefined ? undefined : fromDevice.get(row);
  const note = rowElement.querySelector(".device-from");
  const taken = [];
  const refused = [];
  for (const [key, found] of kept || []) {
    const [height, direction] = key.split("-");
    const input = direction === undefined ? rowElement.querySelector(`input[name="${key}"]`) :
      readingBox(rowElement, height, direction);
    if (input.value !== (found.plain === undefined ? found.from : found.plain))
      kept.delete(key);
    else if (found.plain === undefined)
      refused.push(capitalised(found.name) + ": " + found.refused);
    else
      taken.push(found.name + " " + quoted(found.from));
  }
  note.replaceChildren(taken.length === 0 ? "" : "From the gauge: " + taken.join("; ") + ".",
    ...refused.map((words, i) => Object.assign(document.createElement("span"), { className: "device-refused",
      textContent: (i === 0 && taken.length === 0 ? "" : " ") + words })));
}

export function bindDevices() {
  const table = $("sheet");
  table.addEventListener("keydown", typeByCode);
  table.addEventListener("change", onChange);
  table.addEventListener("input", (event) => {
    if (isDeviceBox(event.target))
      showFromDevice(event.target.closest("tr"));
  });
  new MutationObserver(() => [...sheetBody().rows].forEach(showFromDevice)).observe(sheetBody(), { childList: true });
}
