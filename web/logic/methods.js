// A measuring method: the set-up a shop measures an engine type with,
// kept under a name and applied to another engine. What it holds is the
// settings and header fields that facts.json flags as "method", each
// under its key in a link, its text exactly as typed. A method from
// outside (the store, a backup) is checked before it is used, and two
// methods of one name from two places are both kept.
import { SETTINGS, HEADER_FIELDS, settingChoices, hasOwn, isObject, UNITS } from "./facts.js";
import { settingOf, putSetting } from "./record.js";

export const METHOD_SETTINGS = SETTINGS.filter((setting) => setting.method === true);
export const METHOD_HEADER_FIELDS = HEADER_FIELDS.filter((field) => field.method === true);
// Every key a method holds, in the order of facts.json.
export const METHOD_KEYS = [...METHOD_SETTINGS, ...METHOD_HEADER_FIELDS].map(({ key }) => key);

// A method as the store and a backup keep it: its name and its values by
// key, each a text. Keys this page does not know (a newer page's) are
// kept with it, though not applied.
export const readableMethod = (method) => isObject(method) && typeof method.name === "string" &&
  method.name.trim() !== "" && isObject(method.values) && Object.values(method.values).every((text) => typeof text === "string");

// The method of a sheet (the page's or a record's), under NAME.
export function methodOf(name, sheet) {
  const values = {};
  for (const setting of METHOD_SETTINGS)
    values[setting.key] = settingOf(sheet, setting);
  for (const { name: field, key } of METHOD_HEADER_FIELDS)
    values[key] = sheet.header[field];
  return { name, values };
}

// Whether a setting of the page can take VALUE: a text any text, a unit
// one of the page's, a choice one of its choices.
function settingTakes(setting, value) {
  if (setting.kind === "unit")
    return hasOwn(UNITS, value);
  if (setting.kind === "choice")
    return settingChoices(setting).includes(value);
  return true;
}

// The method's values put into SHEET; a key the method lacks leaves its
// field as it is. The keys whose values the page cannot take, which stay
// as they were: [{key, value}].
export function applyMethod(sheet, method) {
  const refused = [];
  for (const setting of METHOD_SETTINGS) {
    if (!hasOwn(method.values, setting.key))
      continue;
    const value = method.values[setting.key];
    if (settingTakes(setting, value))
      putSetting(sheet, setting, value);
    else
      refused.push({ key: setting.key, value });
  }
  for (const { name, key } of METHOD_HEADER_FIELDS)
    if (hasOwn(method.values, key))
      sheet.header[name] = method.values[key];
  return refused;
}

// Two methods hold the same when their values are the same, key for key.
export function sameValues(a, b) {
  const keys = Object.keys(a.values);
  return keys.length === Object.keys(b.values).length &&
    keys.every((key) => hasOwn(b.values, key) && a.values[key] === b.values[key]);
}

export const methodNamed = (methods, name) => methods.find((method) => method.name === name) || null;

// The names a method of a backup may be kept under, beside one of its
// name with other values: "V8 (from backup)", then "V8 (from backup 2)".
const backupName = (name, n) => name + " (from backup" + (n === 1 ? "" : " " + n) + ")";

// A backup's methods added to those kept: one of a name kept already with
// the same values is there already; one of a name kept with other values
// is added under a name that says so, never over the one kept.
// {methods, added, already, renamed}: the methods then kept, the names
// added, the names already kept, and [{from, to}] for each renamed.
export function mergeMethods(kept, incoming) {
  const methods = [...kept];
  const added = [];
  const already = [];
  const renamed = [];
  for (const method of incoming) {
    let name = method.name;
    for (let n = 1; ; n++) {
      const same = methodNamed(methods, name);
      if (same === null) {
        methods.push({ name, values: { ...method.values } });
        added.push(name);
        if (name !== method.name)
          renamed.push({ from: method.name, to: name });
        break;
      }
      if (sameValues(same, method)) {
        already.push(name);
        break;
      }
      name = backupName(method.name, n);
    }
  }
  return { methods, added, already, renamed };
}

// A method saved under its name: in the place of one of that name, else
// after the others.
export function withMethod(methods, method) {
  const at = methods.findIndex((kept) => kept.name === method.name);
  return at < 0 ? [...methods, method] : methods.map((kept, i) => i === at ? method : kept);
}
