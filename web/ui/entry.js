// Moving through the sheet's fields as they are typed. A gauge in keyboard
// mode ends each reading it sends with Enter, so Enter in a reading goes on
// to the next reading in the engine's measuring order, and in a row's
// values to the row's next value. What a gauge types is made the text the
// program reads, with the gauge's own text shown beside. The listeners sit
// on the sheet's table, so the rows it draws again need nothing of their
// own.
import { DIMENSIONS, READING_HEIGHTS, READING_DIRECTIONS, DEVIATION_MODE } from "../logic/facts.js";
import { deviceReading } from "../logic/gauge.js";
import { capitalised, quoted } from "../logic/words.js";
import { state } from "../state.js";
import { $ } from "../widgets/dom.js";

const sheetBody = () => $("sheet").tBodies[0];
const isReading = (element) => element instanceof HTMLInputElement && element.name === "reading";
const isValue = (element) => element instanceof HTMLInputElement && DIMENSIONS.some(({ name }) => name === element.name);

// The six readings in the order they are taken: by direction, thrust from
// the top down and then the pin axis; else height by height.
function readingOrder() {
  const byHeight = READING_HEIGHTS.flatMap(({ height }) => READING_DIRECTIONS.map(({ direction }) => ({ height, direction })));
  if (state.sheet.measureOrder !== "direction")
    return byHeight;
  return READING_DIRECTIONS.flatMap(({ direction }) => READING_HEIGHTS.map(({ height }) => ({ height, direction })));
}

const readingIn = (rowElement, { height, direction }) =>
  rowElement.querySelector(`input[name="reading"][data-height="${height}"][data-direction="${direction}"]`);

// The reading after `input` in the measuring order, on the next row after
// a row's last; null after the sheet's last.
function nextReading(input) {
  const order = readingOrder();
  const rowElement = input.closest("tr");
  const place = order.findIndex(({ height, direction }) =>
    String(height) === input.dataset.height && direction === input.dataset.direction);
  if (place + 1 < order.length)
    return { rowElement, reading: order[place + 1] };
  const next = rowElement.nextElementSibling;
  return next === null ? null : { rowElement: next, reading: order[0] };
}

function focusReading({ rowElement, reading }) {
  const details = rowElement.querySelector(".readings");
  if (!details.open)
    details.open = true;
  readingIn(rowElement, reading).focus();
}

function nextValue(input) {
  const rowElement = input.closest("tr");
  const place = DIMENSIONS.findIndex(({ name }) => name === input.name);
  if (place + 1 < DIMENSIONS.length)
    return rowElement.querySelector(`input[name="${DIMENSIONS[place + 1].name}"]`);
  const next = rowElement.nextElementSibling;
  return next === null ? null : next.querySelector(`input[name="${DIMENSIONS[0].name}"]`);
}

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
  if (!isReading(input) || key === undefined || event.key === key || event.key.length !== 1 ||
      event.ctrlKey || event.altKey || event.metaKey || event.isComposing)
    return;
  event.preventDefault();
  input.setRangeText(key, input.selectionStart, input.selectionEnd, "end");
  input.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText", data: key }));
}

// A reading's Enter never submits the sheet: a gauge's last Enter would
// run it and move the page under the hand. The last row's last value keeps
// its Enter, which computes the sheet as before.
function onKeydown(event) {
  typeByCode(event);
  if (event.key !== "Enter" || event.isComposing || event.ctrlKey || event.altKey || event.metaKey)
    return;
  const input = event.target;
  if (isReading(input)) {
    event.preventDefault();
    const next = nextReading(input);
    if (next === null)
      input.dispatchEvent(new Event("change", { bubbles: true }));
    else
      focusReading(next);
  } else if (isValue(input)) {
    const next = nextValue(input);
    if (next !== null) {
      event.preventDefault();
      next.focus();
    }
  }
}

// --- What a gauge typed. ------------------------------------------------------

const isDeviceBox = (element) => isReading(element) ||
  (element instanceof HTMLInputElement && (element.name === "piston" || element.name === "bore"));
const boxUnit = (input) => state.sheet.units[isReading(input) ? "bore" : input.name];
const boxName = (input) => isReading(input) ?
  READING_HEIGHTS.find(({ height }) => String(height) === input.dataset.height).title.toLowerCase() + ", " +
  READING_DIRECTIONS.find(({ direction }) => direction === input.dataset.direction).title.toLowerCase() : input.name;
const boxKey = (input) => isReading(input) ? input.dataset.height + "-" + input.dataset.direction : input.name;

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
  const found = deviceReading(input.value, boxUnit(input), isReading(input) && state.sheet.readingMode === DEVIATION_MODE);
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
      readingIn(rowElement, { height, direction });
    if (input.value !== (found.plain === undefined ? found.from : found.plain))
      kept.delete(key);
    else if (found.plain === undefined)
      refused.push(capitalised(found.name) + ": " + found.refused);
    else
      taken.push(found.name + " " + quoted(found.from));
  }
  note.textContent = [taken.length === 0 ? "" : "From the gauge: " + taken.join("; ") + ".", ...refused]
    .filter((words) => words !== "").join(" ");
}

// What the note under the readings' settings says while a reading has the
// focus: the reading Enter goes to.
function nextWords(input) {
  const next = nextReading(input);
  if (next === null)
    return "last reading of the sheet";
  const row = state.sheet.rows[[...sheetBody().rows].indexOf(next.rowElement)];
  const height = READING_HEIGHTS.find(({ height }) => height === next.reading.height).title.toLowerCase();
  const direction = READING_DIRECTIONS.find(({ direction }) => direction === next.reading.direction).title.toLowerCase();
  return "next: cylinder " + (row ? row.cylinder : "") + ", " + height + ", " + direction;
}

// A box focused has its text selected, so that a new value replaces the
// old.
const isBox = (element) => isReading(element) || isValue(element);
function onFocusin(event) {
  const input = event.target;
  if (isReading(input))
    $("measure-next").textContent = nextWords(input);
  if (isBox(input))
    input.select();
}

function onFocusout(event) {
  if (isReading(event.target) && !isReading(event.relatedTarget))
    $("measure-next").textContent = "";
}

// The readings' cells in the measuring order, which Tab then follows: line
// by line when read by height, column by column when by direction.
// Whatever follows a cell without a place of its own, its copy for print,
// moves with it.
function layOutReadings(rowElement) {
  const grid = rowElement.querySelector(".reading-grid");
  const byDirection = state.sheet.measureOrder === "direction";
  const groups = [];
  for (const child of grid.children)
    if (child.dataset.column === undefined && groups.length > 0)
      groups[groups.length - 1].push(child);
    else
      groups.push([child]);
  const place = ([{ dataset }]) => byDirection ? [Number(dataset.column), Number(dataset.height)] :
    [Number(dataset.height), Number(dataset.column)];
  const cells = groups.sort((a, b) => {
    const [a1, a2] = place(a);
    const [b1, b2] = place(b);
    return a1 - b1 || a2 - b2;
  }).flat();
  if (cells.some((cell, index) => grid.children[index] !== cell))
    grid.replaceChildren(...cells);
  grid.classList.toggle("by-direction", byDirection);
}

// Each row's readings laid out in the measuring order, and the keyboard's
// Enter key saying "done" on the sheet's last reading, "next" on every
// other.
function followMeasuringOrder() {
  const rows = sheetBody().rows;
  const order = readingOrder();
  for (const [index, rowElement] of [...rows].entries()) {
    layOutReadings(rowElement);
    showFromDevice(rowElement);
    for (const reading of order) {
      const input = readingIn(rowElement, reading);
      const last = index === rows.length - 1 && reading === order[order.length - 1];
      input.setAttribute("enterkeyhint", last ? "done" : "next");
    }
  }
}

export function bindEntry() {
  const table = $("sheet");
  table.addEventListener("keydown", onKeydown);
  table.addEventListener("focusin", onFocusin);
  table.addEventListener("focusout", onFocusout);
  table.addEventListener("change", onChange);
  table.addEventListener("input", (event) => {
    if (isDeviceBox(event.target))
      showFromDevice(event.target.closest("tr"));
  });
  new MutationObserver(followMeasuringOrder).observe(sheetBody(), { childList: true });
  $("measure-order").addEventListener("change", followMeasuringOrder);
  followMeasuringOrder();
}
