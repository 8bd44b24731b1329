// The time control's chart: the scheme at step m of its run beside the grid
// exact in time and the particle in the box at t = m·Δt, from the engine's
// what-if document, with the file's record where m = M in the programs'
// setting; 1D |ψ|² at the nodes, 2D Re ψ along the middle row of the grid.
// Where the scheme's values are beyond a double they are left out of the
// chart, which says so; the readout gives their size from the engine's log10.
import {baseOption} from "./reference_figures.js";
import {LOG_AXIS_SPAN, heldText, shown} from "./figures.js";
import {SERIES} from "./palette.js";
import {SCHEMES} from "./what_if_setting.js";
import {beyondDouble, sizeText} from "./size_text.js";
import {stepsText} from "./mechanism_words.js";

export const stepTitle = (doc) => `m = ${stepsText(doc.setting.step)} of ${stepsText(doc.setting.steps)} steps ` +
  `(t = ${shown(doc.t_over_T)} T)`;

// The nodes whose scheme's value is beyond a double.
const beyondAt = (rows) => rows.filter((r) => beyondDouble(r.scheme, r.schemeLog10)).length;

// The series' names: the particle is taken at the nearest time its sine
// series sums, which the name says where it is not t itself.
function names(doc, continuumAt, rows) {
  const at = continuumAt !== null && continuumAt !== undefined && shown(continuumAt) !== shown(doc.t_over_T)
    ? ` (at t = ${shown(continuumAt)} T)` : "";
  const scheme = doc.setting.scheme === "exact" ? "steps exact in time" : `${SCHEMES[doc.setting.scheme]}, exact`;
  return {scheme: beyondAt(rows) ? `${scheme}: beyond a double, left out` : scheme,
          grid: "grid, exact in time",
          continuum: `particle in the box${at}`, file: "the file"};
}

const valueText = (row, key) => (key === "file" ? heldText(row.file)
  : key === "scheme" ? sizeText(row.scheme, row.schemeLog10) : shown(row[key]));

// rows: [{x, scheme, schemeLog10, grid, continuum, file}] (file null where
// there is none).
function frameOption(rows, title, yName, named, ink) {
  const keys = ["scheme", "grid", "continuum", "file"].filter((key) => rows.some((r) => r[key] !== null));
  const values = rows.flatMap((r) => keys.map((key) => r[key])).filter((v) => Number.isFinite(v) && v > 0);
  const sorted = [...values].sort((a, b) => a - b);
  const logarithmic = yName === "|ψ|²" && sorted.length && sorted.at(-1) > LOG_AXIS_SPAN * sorted[sorted.length >> 1];
  const colour = {scheme: SERIES.euler, grid: SERIES.grid, continuum: SERIES.continuum, file: SERIES.file};
  const option = baseOption(ink, title);
  return Object.assign(option, {
    xAxis: {type: "value", min: 0, max: 1, name: yName === "|ψ|²" ? "x" : "x (along the middle row)",
            nameLocation: "middle", nameGap: 24},
    yAxis: logarithmic ? {type: "log", name: yName, axisLabel: {formatter: (v) => shown(v)}}
                       : {type: "value", name: yName, scale: yName !== "|ψ|²", axisLabel: {formatter: (v) => shown(v)}},
    series: keys.map((key) => ({
      type: key === "file" ? "scatter" : "line", name: named[key], color: colour[key],
      symbolSize: key === "file" ? 7 : 4, lineStyle: {type: key === "scheme" ? "solid" : "dashed", width: 1.5},
      data: rows.map((r) => [r.x, r[key] === null || !Number.isFinite(r[key]) || (logarithmic && r[key] <= 0) ? null : r[key]]),
    })),
    tooltip: {trigger: "axis", formatter: (points) => {
      const row = rows.find((r) => r.x === points[0].value[0]);
      if (!row) return "";
      return `x = ${shown(row.x)}<br>` + keys.map((key) => `${named[key]}: ${valueText(row, key)}`).join("<br>");
    }},
  });
}

// 1D: fileValues the file's |ψ|² at the nodes, or null.
export function sweepRows(doc, fileValues) {
  const nodes = doc.nodes;
  return nodes.x.map((x, r) => ({x, scheme: nodes.scheme[r], schemeLog10: nodes.log10?.scheme[r], grid: nodes.grid[r],
                                 continuum: nodes.continuum ? nodes.continuum[r] : null,
                                 file: fileValues ? fileValues[r] : null}));
}

export const sweepFrameOption = (rows, doc, ink) =>
  frameOption(rows, `|ψ|² after ${stepTitle(doc)}`, "|ψ|²", names(doc, doc.nodes.continuum_t_over_T, rows), ink);

// 2D: the middle row j = ⌊N/2⌋; fileValues the file's Re ψ along it, or null.
export const middleRow = (doc) => Math.floor(doc.setting.intervals / 2);
export function gridRows(doc, fileValues) {
  const j = middleRow(doc);
  const n = doc.setting.intervals;
  const along = (key) => doc.re_psi[key]?.map((column) => column[j]) ?? null;
  const [scheme, grid, continuum] = ["scheme", "grid", "continuum"].map(along);
  const logs = doc.re_psi.log10?.scheme.map((column) => column[j]);
  return scheme.map((value, i) => ({x: i / n, scheme: value, schemeLog10: logs?.[i], grid: grid[i],
                                    continuum: continuum ? continuum[i] : null,
                                    file: fileValues ? fileValues[i] : null}));
}

export const gridFrameOption = (rows, doc, ink) =>
  frameOption(rows, `Re ψ along y = ${shown(middleRow(doc) / doc.setting.intervals)} after ${stepTitle(doc)}`, "Re ψ",
              names(doc, null, rows), ink);

// The chart's text for a screen reader: the step, and the values in the middle.
export function frameText(rows, doc, what) {
  const middle = rows[rows.length >> 1];
  const named = names(doc, doc.nodes?.continuum_t_over_T, []);
  const beyond = beyondAt(rows);
  return `${what} after ${stepTitle(doc)} at ${rows.length} nodes; at x = ${shown(middle.x)}: ` +
    ["scheme", "grid", "continuum", "file"].filter((key) => middle[key] !== null)
      .map((key) => `${named[key]} ${valueText(middle, key)}`).join(", ") +
    (beyond ? `. The scheme's ${what} is beyond the largest double at ${beyond} of the nodes, which the chart ` +
              "leaves out" : "") +
    ". The readout below gives every node's values.";
}
