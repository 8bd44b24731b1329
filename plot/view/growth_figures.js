// The growth chart of "Why these numbers": each mode's growth against k on
// a logarithmic axis, beside its share of ψ (its amplitude c_k × growth),
// the mode of the largest share and the mode of the largest growth marked
// apart.  Rows {k, coefficient, growth, product} from the engine's document.
import {chartFrame} from "./chart_base.js";
import {shown} from "./figures.js";
import {SERIES} from "./palette.js";
import {largestModes} from "./mechanism_words.js";

// title: what the growth is over ("the run to t = 1.05 T", "m = 100 steps").
export function growthOption(modes, title, ink) {
  const option = chartFrame(ink, `each mode's growth over ${title}`);
  const {share, growth} = largestModes(modes);
  const positive = (v) => (Number.isFinite(v) && v > 0 ? v : null);
  const point = (r, key) => [modes[r].k, positive(modes[r][key])];
  return Object.assign(option, {
    xAxis: {type: "value", name: "mode k", nameLocation: "middle", nameGap: 24, minInterval: 1,
            min: 0, max: Math.max(...modes.map((m) => m.k)) + 1},
    yAxis: {type: "log", name: "factor", axisLabel: {formatter: (v) => shown(v)}},
    series: [
      {type: "line", name: "growth", color: SERIES.euler, symbol: "circle", symbolSize: 6,
       data: modes.map((_, r) => point(r, "growth"))},
      {type: "line", name: "share: c_k × growth", color: SERIES.grid, symbol: "rect", symbolSize: 6,
       lineStyle: {type: "dashed"}, data: modes.map((_, r) => point(r, "product"))},
      {type: "scatter", name: `largest share: mode ${modes[share].k}`, color: SERIES.frozen, symbol: "diamond",
       symbolSize: 16, data: [point(share, "product")]},
      {type: "scatter", name: `largest growth: mode ${modes[growth].k}`, color: SERIES.continuum,
       symbol: "triangle", symbolSize: 16, data: [point(growth, "growth")]},
    ],
    tooltip: {trigger: "axis", formatter: (points) => {
      const mode = modes.find((m) => m.k === points[0].value[0]);
      if (!mode) return "";
      return `mode k = ${mode.k}<br>c_k: ${shown(mode.coefficient)}<br>growth: ${shown(mode.growth)}` +
             `<br>c_k × growth: ${shown(mode.product)}` +
             (mode.k === modes[share].k ? "<br>the largest share" : "") +
             (mode.k === modes[growth].k ? "<br>the largest growth" : "");
    }},
  });
}

// The chart's text for a screen reader: every mode's growth and share.
export function growthText(modes, title) {
  const {share, growth} = largestModes(modes);
  return `Each mode's growth and share of ψ over ${title}, on a logarithmic axis: ` +
    modes.map((m) => `mode ${m.k} grows ${shown(m.growth)} times to ${shown(m.product)}`).join(", ") +
    `; the largest share is mode ${modes[share].k}'s, the largest growth mode ${modes[growth].k}'s.`;
}
