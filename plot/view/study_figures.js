// The chart of a level study, as an ECharts option built from the study's
// rows (a level each, as the engine's document gives them).
import {baseOption} from "./reference_figures.js";
import {shown} from "./figures.js";
import {SERIES} from "./palette.js";

// A study: what each level measured beside its prediction, the levels where
// single precision froze the values marked.
export function studyOption(rows, program, ink) {
  const sweep = program === "boxwave_1d";
  const option = baseOption(ink, sweep ? "the norm at t = 1.05 T against the level"
                                       : "Re ψ/ψ₀ after one period against the level");
  const drawn = rows.filter((r) => r.measured !== null);
  const point = (r) => [r.level, r.measured];
  return Object.assign(option, {
    xAxis: {type: "value", name: "level", nameLocation: "middle", nameGap: 24, minInterval: 1},
    yAxis: sweep ? {type: "log", name: "Δx·Σ|ψ|²"}
                 : {type: "value", scale: true, name: "Re ψ/ψ₀", axisLabel: {formatter: (v) => shown(v)}},
    series: [
      {type: "line", name: sweep ? "explicit steps, exact: ½·Σ c_k²·|G_k|^(2(M−1))" : "explicit steps, exact: Re(G^M)",
       color: SERIES.euler, showSymbol: false, data: rows.map((r) => [r.level, r.predicted])},
      {type: "scatter", name: "the file", color: SERIES.file, symbolSize: 7,
       data: drawn.filter((r) => !r.frozen).map(point)},
      {type: "scatter", name: "the file, frozen by single precision", color: SERIES.frozen, symbol: "diamond",
       symbolSize: 9, data: drawn.filter((r) => r.frozen).map(point)},
    ],
    tooltip: {trigger: "axis", formatter: (points) => {
      const row = rows.find((r) => r.level === points[0].value[0]);
      if (!row) return "";
      return `level ${row.level}<br>the file: ${row.zero ? "ψ₀ is 0 at every node" : shown(row.measured)}` +
             `${row.frozen ? " (frozen)" : ""}<br>explicit steps, exact: ${shown(row.predicted)}`;
    }},
  });
}
