// Moving through the sheet's fields as they are typed. A gauge in keyboard
// mode ends each reading it sends with Enter, so Enter in a reading goes on
// to the next reading in the engine's measuring order, and in a row's
// values to the row's next value; the readings are laid out in that order,
// which Tab then takes. The listeners sit on the sheet's table, so the rows
// it draws again need nothing of their own.
import { DIMENSIONS, READING_HEIGHTS, READING_DIRECTIONS } from "../logic/facts.js";
import { state } from "../state.js";
import { $, readingBox, isReadingBox } from "../widgets/dom.js";

const sheetBody = () => $("sheet").tBodies[0];
const isValue = (element) => element instanceof HTMLInputElement && DIMENSIONS.some(({ name }) => name === element.name);

// The six readings in the order they are taken: by direction, thrust from
// the top down and then the pin axis; else height by height.
function readingOrder() {
  const byHeight = READING_HEIGHTS.flatMap(({ height }) => READING_DIRECTIONS.map(({ direction }) => ({ height, direction })));
  if (state.sheet.measureOrder !== "direction")
    return byHeight;
  return READING_DIRECTIONS.flatMap(({ direction }) => READING_HEIGHTS.map(({ height }) => ({ height, direction })));
}

const readingIn = (rowElement, { height, direction }) => readingBox(rowElement, height, direction);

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

// A reading's Enter never submits the sheet: a gauge's last Enter would
// run it and move the page under the hand. The last row's last value keeps
// its Enter, which computes the sheet as before.
function onKeydown(event) {
  if (event.key !== "Enter" || event.isComposing || event.ctrlKey || event.altKey || event.metaKey)
    return;
  const input = event.target;
  if (isReadingBox(input)) {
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
const isBox = (element) => isReadingBox(element) || isValue(element);
function onFocusin(event) {
  const input = event.target;
  if (isReadingBox(input))
    $("measure-next").textContent = nextWords(input);
  if (isBox(input))
    input.select();
}

function onFocusout(event) {
  if (isReadingBox(event.target) && !isReadingBox(event.relatedTarget))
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
  new MutationObserver(followMeasuringOrder).observe(sheetBody(), { childList: true });
  $("measure-order").addEventListener("change", followMeasuringOrder);
  followMeasuringOrder();
}
