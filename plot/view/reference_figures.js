// The charts of "Why these numbers", as ECharts options built from the rows
// of the module's tables: a 1D run's densities beside its three references,
// the 1D norm of the explicit steps over t/T with the file's runs on it, and
// a 2D file's Re ψ/ψ₀ by node beside the references (a level study's chart is
// in study_figures.js).  A node's tooltip, which
// the readout under its chart repeats, splits the file's error by cause.
import {LOG_AXIS_SPAN, heldText, shown} from "./figures.js";
import {SERIES} from "./palette.js";

export const REFERENCE_HEIGHT = 280;
const REFERENCE_NAMES = {file: "the file", euler: "explicit steps, exact", grid: "grid, exact in time",
                         continuum: "particle in the box"};

// The engine's split of file − continuum: space (grid − continuum), time
// step (euler − grid) and rounding (file − euler), in words for a tooltip.
function splitText(row) {
  const parts = [];
  if (row.space !== null) parts.push(`space ${shown(row.space)}`);
  parts.push(`time step ${shown(row.time_step)}`, `rounding ${shown(row.rounding)}`);
  return parts.join(", ");
}

export function baseOption(ink, title) {
  return {animation: false, backgroundColor: "transparent",
          title: {text: title, left: "center", textStyle: {fontSize: 13, color: ink.text}},
          legend: {bottom: 0, selectedMode: false, textStyle: {fontSize: 11, color: ink.text}},
          grid: {left: 64, right: 20, top: 36, bottom: 64}};
}

// One run of a sweep: rows of the records table with the same t_over_T.
export function runReferenceOption(rows, ink) {
  const values = rows.flatMap((r) => [r.file, r.euler, r.grid, r.continuum]).filter((v) => v !== null && v > 0);
  const sorted = [...values].sort((a, b) => a - b);
  const logarithmic = sorted.length && sorted[sorted.length - 1] > LOG_AXIS_SPAN * sorted[sorted.length >> 1];
  const series = ["file", "euler", "grid", "continuum"].map((key, k) => ({
    type: "line", name: REFERENCE_NAMES[key], symbolSize: key === "file" ? 6 : 3,
    lineStyle: {type: key === "file" ? "solid" : "dashed", width: key === "file" ? 2 : 1.5},
    color: [SERIES.file, SERIES.euler, SERIES.grid, SERIES.continuum][k],
    data: rows.map((r) => [r.x, r[key] === null || (logarithmic && r[key] <= 0) ? null : r[key]]),
  }));
  const option = baseOption(ink, `|ψ|² at t = ${rows[0].t_over_T.toFixed(2)} T and its references`);
  return Object.assign(option, {
    xAxis: {type: "value", min: 0, max: 1, name: "x", nameLocation: "middle", nameGap: 24},
    yAxis: logarithmic ? {type: "log", name: "|ψ|²"} : {type: "value", name: "|ψ|²"},
    series,
    tooltip: {trigger: "axis", formatter: (points) => {
      const row = rows.find((r) => r.x === points[0].value[0]);
      if (!row) return "";
      return `x = ${row.x}<br>` + ["file", "euler", "grid", "continuum"]
        .map((key) => `${REFERENCE_NAMES[key]}: ${row[key] === null ? "—" : key === "file" ? heldText(row.file)
                                                                           : shown(row[key])}`)
        .join("<br>") + `<br>the file's error: ${splitText(row)}`;
    }},
  });
}

// The norm of the explicit steps over t/T, with the file's runs.
export function normCurveOption(curve, norms, ink) {
  const option = baseOption(ink, "Δx·Σ|ψ|² over the sweep");
  return Object.assign(option, {
    xAxis: {type: "value", min: 0, max: 1.1, name: "t/T", nameLocation: "middle", nameGap: 24},
    yAxis: {type: "log", name: "norm"},
    series: [
      {type: "line", name: "explicit steps, exact", showSymbol: false, color: SERIES.euler,
       data: curve.map((r) => [r.t_over_T, r.euler_norm])},
      {type: "scatter", name: "the file's runs", color: SERIES.file, symbolSize: 8,
       data: norms.map((r) => [r.t_over_T, r.file_norm])},
    ],
    tooltip: {trigger: "item", formatter: (p) => `t = ${p.value[0].toFixed(2)} T<br>${p.seriesName}: ${shown(p.value[1])}`},
  });
}

// A grid's Re ψ/ψ₀ at its inner nodes, beside the three references.
export function ratioOption(ratios, grid, ink) {
  const option = baseOption(ink, "Re ψ/ψ₀ at the inner nodes");
  const line = (value, name, colour) => ({type: "line", name, color: colour, showSymbol: false,
    lineStyle: {type: "dashed"}, data: [[0, value], [Math.max(ratios.length - 1, 1), value]]});
  return Object.assign(option, {
    xAxis: {type: "value", min: 0, max: Math.max(ratios.length - 1, 1), name: "node, row by row",
            nameLocation: "middle", nameGap: 24, axisLabel: {show: false}},
    yAxis: {type: "value", scale: true, name: "Re ψ/ψ₀", axisLabel: {formatter: (v) => shown(v)}},
    series: [
      {type: "scatter", name: "the file", color: SERIES.file, symbolSize: 6,
       data: ratios.map((r, k) => [k, r.file_ratio, r.i, r.j])},
      line(grid.euler_ratio, "explicit steps, exact", SERIES.euler),
      line(grid.grid_ratio, "grid, exact in time", SERIES.grid),
      line(grid.continuum_ratio, "particle in the box", SERIES.continuum),
    ],
    tooltip: {trigger: "axis", formatter: (points) => {
      const row = ratios[Math.round(points[0].value[0])];
      if (!row) return "";
      return `node (${row.i}, ${row.j}): Re ψ/ψ₀ = ${shown(row.file_ratio)}<br>the file's error: ` +
        `space ${shown(grid.space)}, time step ${shown(grid.time_step)}, rounding ${shown(row.rounding)}`;
    }},
  });
}
