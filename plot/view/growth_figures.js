// The growth chart of "Why these numbers": each mode's growth against k on
// a logarithmic axis, beside its share of ψ (its amplitude c_k × growth),
// the mode of the largest share and the mode of the largest growth marked
// apart.  Rows {k, coefficient, growth, product} from the engine's document,
// a what-if document's with growthLog10 and productLog10: where a growth or
// a share is beyond a double, the chart plots those log10s of the engine on
// a linear axis instead, so that every mode stays on it.
import {baseOption} from "./reference_figures.js";
import {shown} from "./figures.js";
import {SERIES} from "./palette.js";
import {beyondDouble, sizeText} from "./size_text.js";

const LOG10 = {growth: "growthLog10", product: "productLog10"};

// Whether the chart takes the log10s: some value beyond a double.
const inLogs = (modes) => modes.some((m) => beyondDouble(m.growth, m.growthLog10) ||
                                            beyondDouble(m.product, m.productLog10));

// title: what the growth is over ("the run to t = 1.05 T", "m = 100 steps");
// largest: {share, growth} the modes k of the largest of each (growth null
// where none grows more than another).
export function growthOption(modes, title, largest, ink) {
  const option = baseOption(ink, `each mode's growth over ${title}`);
  const share = modes.findIndex((m) => m.k === largest.share);
  const growth = modes.findIndex((m) => m.k === largest.growth);
  const logs = inLogs(modes);
  const positive = (v) => (Number.isFinite(v) && v > 0 ? v : null);
  const point = (r, key) => [modes[r].k, logs ? modes[r][LOG10[key]] : positive(modes[r][key])];
  return Object.assign(option, {
    xAxis: {type: "value", name: "mode k", nameLocation: "middle", nameGap: 24, minInterval: 1,
            min: 0, max: Math.max(...modes.map((m) => m.k)) + 1},
    yAxis: logs ? {type: "value", name: "log₁₀ of the factor", scale: true, axisLabel: {formatter: (v) => shown(v)}}
                : {type: "log", name: "factor", axisLabel: {formatter: (v) => shown(v)}},
    series: [
      {type: "line", name: "growth", color: SERIES.euler, symbol: "circle", symbolSize: 6,
       data: modes.map((_, r) => point(r, "growth"))},
      {type: "line", name: "share: c_k × growth", color: SERIES.grid, symbol: "rect", symbolSize: 6,
       lineStyle: {type: "dashed"}, data: modes.map((_, r) => point(r, "product"))},
      {type: "scatter", name: `largest share: mode ${largest.share}`, color: SERIES.frozen, symbol: "diamond",
       symbolSize: 16, data: share < 0 ? [] : [point(share, "product")]},
      {type: "scatter", name: growth < 0 ? "largest growth: none" : `largest growth: mode ${largest.growth}`,
       color: SERIES.continuum, symbol: "triangle", symbolSize: 16, data: growth < 0 ? [] : [point(growth, "growth")]},
    ],
    tooltip: {trigger: "axis", formatter: (points) => {
      const mode = modes.find((m) => m.k === points[0].value[0]);
      if (!mode) return "";
      return `mode k = ${mode.k}<br>c_k: ${shown(mode.coefficient)}` +
             `<br>growth: ${sizeText(mode.growth, mode.growthLog10)}` +
             `<br>c_k × growth: ${sizeText(mode.product, mode.productLog10)}` +
             (mode.k === largest.share ? "<br>the largest share" : "") +
             (mode.k === largest.growth ? "<br>the largest growth" : "");
    }},
  });
}

// The chart's text for a screen reader: every mode's growth and share.
export function growthText(modes, title, largest) {
  return `Each mode's growth and share of ψ over ${title}, ` +
    (inLogs(modes) ? "beyond the largest double, as log₁₀ of the factor on a linear axis: "
                   : "on a logarithmic axis: ") +
    modes.map((m) => `mode ${m.k} grows ${sizeText(m.growth, m.growthLog10)} times to ` +
                     `${sizeText(m.product, m.productLog10)}`).join(", ") +
    `; the largest share is mode ${largest.share}'s, ` +
    (largest.growth === null ? "and no mode grows more than another." : `the largest growth mode ${largest.growth}'s.`);
}
