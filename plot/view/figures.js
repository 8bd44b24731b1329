// The two pictures, as ECharts options: the 1D sweep and the 2D grid, the
// same figures as boxwave-plot's (plot/boxwave_plot/figures.py).
"use strict";

const CENTRE_NODE = 10;  // x = 0.5 in the 1D sweep
// matplotlib's viridis and RdBu (reversed), sampled evenly.
const VIRIDIS = ["#440154", "#482878", "#3e4989", "#31688e", "#26828e",
                 "#1f9e89", "#35b779", "#6ece58", "#b5de2b", "#fde725"];
const RED_BLUE = ["#053061", "#2166ac", "#4393c3", "#92c5de", "#d1e5f0", "#f7f7f7",
                  "#fddbc7", "#f4a582", "#d6604d", "#b2182b", "#67001f"];
// A density axis goes logarithmic when its largest value is more than a
// decade above the median, as in boxwave-plot.  A logarithmic axis has no 0:
// there the walls' density 0 is left out of the line.
const LOG_AXIS_SPAN = 10;

const finite = (value) => (value !== null && Number.isFinite(value) ? value : null);
const number = (value) => (value === null ? "none" : String(value));

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function densityAxis(values, gridIndex, name) {
  const positive = values.filter((v) => v !== null && Number.isFinite(v) && v > 0);
  const log = positive.length > 0 && Math.max(...positive) > LOG_AXIS_SPAN * median(positive);
  const axis = {type: log ? "log" : "value", gridIndex, name, nameLocation: "middle",
                nameGap: 44, splitLine: {lineStyle: {opacity: 0.3}}};
  if (!log) axis.min = 0;
  return {axis, shown: (v) => (v === null || !Number.isFinite(v) || (log && v <= 0) ? null : v)};
}

function sweepOption(sweep) {
  const runs = sweep.times.length;
  const all = sweep.density.flat();
  const profiles = densityAxis(all, 0, "|ψ|²");
  const centreValues = sweep.density.map((run) => run[CENTRE_NODE]);
  const centre = densityAxis(centreValues, 1, "|ψ(0.5)|²");
  const label = (t) => (Number.isNaN(t) ? "NaN" : t.toFixed(2));
  const series = sweep.times.map((t, run) => ({
    type: "line", name: label(t), xAxisIndex: 0, yAxisIndex: 0, symbolSize: 4,
    color: VIRIDIS[Math.round((run / Math.max(runs - 1, 1)) * (VIRIDIS.length - 1))],
    data: sweep.x.map((x, node) => [x, profiles.shown(sweep.density[run][node]),
                                    sweep.density[run][node]])
      .filter((point) => point[2] !== null),
  }));
  series.push({
    type: "line", name: "x = 0.5", xAxisIndex: 1, yAxisIndex: 1, color: "#d62728", symbolSize: 7,
    data: sweep.times.map((t, run) => [t, centre.shown(centreValues[run]), centreValues[run]])
      .filter((point) => point[2] !== null),
  });
  return {
    animation: false,
    title: [
      {text: "density at the end of each run", left: "29%", top: 34, textAlign: "center",
       textStyle: {fontSize: 13}},
      {text: "density at x = 0.5", left: "83%", top: 34, textAlign: "center", textStyle: {fontSize: 13}},
    ],
    legend: {data: series.slice(0, runs).map((s) => s.name), top: 0, left: 8, right: 8,
             itemWidth: 14, itemHeight: 8, textStyle: {fontSize: 10},
             formatter: (name) => `${name} T`},
    tooltip: {trigger: "item", formatter: (p) => (p.seriesName === "x = 0.5"
      ? `t/T = ${p.data[0]}<br>|ψ(0.5)|² = ${number(p.data[2])}`
      : `t/T = ${p.seriesName}<br>x = ${p.data[0]}<br>|ψ|² = ${number(p.data[2])}`)},
    grid: [{left: 64, width: "46%", top: 64, bottom: 50}, {left: "69%", right: 16, top: 64, bottom: 50}],
    xAxis: [{type: "value", gridIndex: 0, min: 0, max: 1, name: "x", nameLocation: "middle", nameGap: 26},
            {type: "value", gridIndex: 1, min: 0, max: 1.2, name: "t/T", nameLocation: "middle",
             nameGap: 26}],
    yAxis: [profiles.axis, centre.axis],
    series,
  };
}

function finiteRange(values) {
  const present = values.filter((v) => v !== null && Number.isFinite(v));
  return present.length ? [Math.min(...present), Math.max(...present)] : [0, 0];
}

function shapeText(n) {
  return n === 1 ? "sin(πx)·sin(πy)" : `sin(${n}πx)·sin(${n}πy)`;
}

const NODE_NAMES = Array.from({length: 11}, (_, k) => String(k / 10));

// Decimals enough for the two ends of a colour scale to differ in print:
// the relative difference spans a few parts in ten thousand or less.
function decimals(low, high) {
  return Math.min(10, Math.max(2, Math.ceil(-Math.log10(high - low)) + 2));
}

// One square map of the 11 × 11 nodes, its left edge at left (pixels), and
// its colour scale below it.
const MAP_SIZE = 250;
function heatMap(index, values, name, colours, limits, left) {
  let [low, high] = limits;
  if (low === high) [low, high] = [low - 1, high + 1];
  return {
    grid: {left, width: MAP_SIZE, top: 72, height: MAP_SIZE},
    xAxis: {type: "category", gridIndex: index, data: NODE_NAMES, name: "x", nameLocation: "middle",
            nameGap: 24},
    yAxis: {type: "category", gridIndex: index, data: NODE_NAMES, name: "y", nameLocation: "middle",
            nameGap: 30},
    visualMap: {type: "continuous", seriesIndex: index, min: low, max: high, calculable: true,
                inRange: {color: colours}, orient: "horizontal", left: left, top: 400,
                itemHeight: MAP_SIZE - 70, itemWidth: 12, precision: decimals(low, high),
                text: ["", name]},
    series: {type: "heatmap", name, xAxisIndex: index, yAxisIndex: index,
             data: values.filter((cell) => cell[2] !== null)},
  };
}

// {option, notes}: the picture of a grid and the level it is compared with.
function gridOption(grid, level) {
  const cells = [];
  grid.rePsi.forEach((row, i) => row.forEach((value, j) => cells.push([i, j, finite(value)])));
  const [low, high] = finiteRange(cells.map((cell) => cell[2]));
  const limit = Math.max(Math.abs(low), Math.abs(high));
  const parts = [heatMap(0, cells, "Re ψ", RED_BLUE, [-limit, limit], 70)];
  const titles = [{text: "Re ψ after one period", left: 70 + MAP_SIZE / 2, top: 30, textAlign: "center",
                   textStyle: {fontSize: 13}}];
  const graphic = [];
  if (level.n === null) {
    graphic.push({type: "text", left: 430, top: "middle", style: {
      text: "No reference drawn:\nno mode sin(nπx)·sin(nπy), n = 1, …, 9,\nfits the records.\n\n" +
            "Levels 0, 10, 20, … leave only NaN\nor rounding noise on these nodes.",
      fontSize: 13, lineHeight: 18}});
  } else {
    const reference = mode(level.n);
    const relative = cells.map(([i, j, value]) => {
      const ref = reference[i][j];
      const r = value === null || ref === 0 ? null : (value - ref) / ref;
      return [i, j, r !== null && Number.isFinite(r) ? r : null];
    });
    const present = relative.map((cell) => cell[2]).filter((v) => v !== null);
    const mean = present.reduce((a, b) => a + b, 0) / present.length;
    const meanText = present.length
      ? `mean ${mean.toPrecision(4)}: Re ψ ≈ ${(1 + mean).toPrecision(4)} × ref`.replace(/-/g, "−")
      : "no finite values";
    parts.push(heatMap(1, relative, "Re ψ / ref − 1", VIRIDIS,
                       finiteRange(relative.map((cell) => cell[2])), 450));
    titles.push({text: `relative difference from ref = ${shapeText(level.n)}`,
                 subtext: `${meanText} (blank where ref = 0)`, left: 450 + MAP_SIZE / 2, top: 30,
                 textAlign: "center", textStyle: {fontSize: 13}});
  }
  const pick = (key) => parts.map((part) => part[key]);
  return {
    animation: false,
    title: titles,
    graphic,
    tooltip: {trigger: "item", formatter: (p) =>
      `x = ${p.data[0] / 10}, y = ${p.data[1] / 10}<br>${p.seriesName} = ${p.data[2]}`},
    grid: pick("grid"), xAxis: pick("xAxis"), yAxis: pick("yAxis"),
    visualMap: pick("visualMap"), series: pick("series"),
  };
}
