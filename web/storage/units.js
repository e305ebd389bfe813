// The units chosen, remembered between visits: a new engine starts with
// the last ones.
import { DIMENSIONS, isObject } from "../logic/facts.js";
import { checkedUnit } from "../logic/record.js";

const UNITS_KEY = "pistfit-units";

export function rememberUnits(state) {
  const units = {};
  for (const { name } of DIMENSIONS) {
    units[name] = state.form.fields[name].unit;
    units["sheet-" + name] = state.sheet.units[name];
  }
  units.band = state.band.unit;
  units.match = state.match.unit;
  try {
    localStorage.setItem(UNITS_KEY, JSON.stringify(units));
  } catch (e) {
    // Storage may be off; the units are then the defaults next time.
  }
}

export function restoreUnits(state) {
  let units = null;
  try {
    units = JSON.parse(localStorage.getItem(UNITS_KEY));
  } catch (e) {
    units = null;
  }
  if (!isObject(units))
    return;
  const stored = (key, fallback) => checkedUnit(Object.hasOwn(units, key) ? units[key] : undefined, fallback);
  for (const { name } of DIMENSIONS) {
    state.form.fields[name].unit = stored(name, state.form.fields[name].unit);
    state.sheet.units[name] = stored("sheet-" + name, state.sheet.units[name]);
  }
  state.band.unit = stored("band", state.band.unit);
  state.match.unit = stored("match", state.match.unit);
}
