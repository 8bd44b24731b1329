// The page's address names the levels computed and shown, #boxwave_2d=5,
// several joined by &, each reply percent-encoded (#boxwave_1d=%20%2B3%20 is
// the reply " +3 "), each followed by the what-if setting of its explanation
// where that is not the programs' own (#boxwave_1d=1&steps=900000&run=0.55),
// and the level studies (#study_boxwave_2d=1..40).  Pure, tested under node.
import {SETTING_KEYS} from "./what_if_setting.js";
import {studyAddress, studyRange} from "./study_range.js";

export const ADDRESS_PROGRAMS = ["boxwave_1d", "boxwave_2d"];
// A link computes at most so many levels and studies, as a study takes at
// most so many levels: each makes a panel with its charts, and hundreds of
// them would take the tab's memory and time without bound.
export const MOST_LINKED = 40;

// The entries of a link within the bound, and the words for the rest
// ("" where none is left out).
export function boundedEntries(entries) {
  if (entries.length <= MOST_LINKED) return {entries, beyond: ""};
  return {entries: entries.slice(0, MOST_LINKED),
          beyond: `the address names ${entries.length} computations and studies; a link takes at most ` +
                  `${MOST_LINKED}: the first ${MOST_LINKED} are shown, and the other ` +
                  `${entries.length - MOST_LINKED} are left out of the address`};
}
const isProgram = (name) => ADDRESS_PROGRAMS.includes(name);

// The address entry of a computation, as its panel names itself.
export const computationAddress = (program, reply) => `${program}=${encodeURIComponent(reply)}`;

// The entries of an address, in its order, each one of
//   {compute: {program, reply, setting}, address}   setting: [[key, value]] of the entries after it
//   {study: {program, first, last}, address}   address null where the range is refused
//   {unknown: text}                            an entry that names nothing the page knows
// A setting's entry (run=, steps=, …) belongs to the computation before it;
// with none before it, it names nothing.
export function parseAddress(hash) {
  const entries = [];
  for (const entry of hash.replace(/^#/, "").split("&").filter((text) => text !== "").map(parseEntry)) {
    const before = entries.at(-1);
    if (!entry.setting) entries.push(entry);
    else if (before?.compute) {
      before.compute.setting.push(entry.setting);
      before.address += `&${entry.setting[0]}=${encodeURIComponent(entry.setting[1])}`;
    } else entries.push({unknown: entry.setting[0]});
  }
  return entries;
}

function parseEntry(entry) {
  const at = entry.indexOf("=");
  let key;
  let value;
  try {
    key = decodeURIComponent(at < 0 ? entry : entry.slice(0, at));
    value = decodeURIComponent(at < 0 ? "" : entry.slice(at + 1));
  } catch {
    return {unknown: entry};  // not percent-encoded text
  }
  if (at > 0 && isProgram(key)) {
    return {compute: {program: key, reply: value, setting: []}, address: computationAddress(key, value)};
  }
  if (at > 0 && SETTING_KEYS.includes(key)) return {setting: [key, value]};
  const program = key.replace(/^study_/, "");
  if (at > 0 && key.startsWith("study_") && isProgram(program)) {
    const [, first, last] = /^(.*)\.\.(.*)$/s.exec(value) || [null, value, ""];
    const range = studyRange(program, first, last);
    return {study: {program, first, last}, address: "why" in range ? null : studyAddress(program, range.first, range.last)};
  }
  return {unknown: key};
}

