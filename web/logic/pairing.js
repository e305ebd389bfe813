import { SHEET_ROWS_MAX } from "./facts.js";

// Pistons are paired with bores by rank: the largest piston goes into the
// largest bore, the next into the next, and so on. Of all pairings this one
// gives the most even clearances: where two pairs cross (the smaller bore
// with the larger piston), uncrossing them moves both clearances inside the
// range the crossed pair spanned, so the spread can only shrink. The page
// only compares the values the program's reader made; it subtracts nothing.

// The indices of ITEMS from the largest value to the smallest; equal values
// keep their order in ITEMS.
function matchRankOrder(items) {
  const indices = items.map((item, index) => index);
  return indices.sort((a, b) => {
    if (items[a].value > items[b].value)
      return -1;
    if (items[a].value < items[b].value)
      return 1;
    return a - b;
  });
}

// bores, pistons: arrays of {text, value} of the same length, at most a sheet's rows.
// Returns [{bore: i, piston: k}] in the bores' own order, or null when the
// inputs cannot be paired (not arrays, lengths differ, more than a sheet holds, or a
// value that is not a number).
export function pairBySize(bores, pistons) {
  if (!Array.isArray(bores) || !Array.isArray(pistons))
    return null;
  if (bores.length !== pistons.length || bores.length > SHEET_ROWS_MAX)
    return null;
  const readable = (item) => item !== null && typeof item === "object"
    && typeof item.value === "number" && !Number.isNaN(item.value);
  if (!bores.every(readable) || !pistons.every(readable))
    return null;
  const boreRanks = matchRankOrder(bores);
  const pistonRanks = matchRankOrder(pistons);
  const pistonFor = new Array(bores.length);
  boreRanks.forEach((bore, rank) => {
    pistonFor[bore] = pistonRanks[rank];
  });
  return pistonFor.map((piston, bore) => ({ bore, piston }));
}
