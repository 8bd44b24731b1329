// The two pictures, as ECharts options: the 1D sweep and the 2D grid, the
// same figures as boxwave-plot's (plot/boxwave_plot/figures.py).  Each is
// laid out for the width it is drawn at: side by side where there is room,
// one above the other on a narrow screen.
import {DIVERGING, RUNS, SEQUENTIAL, SERIES, runDash, runMark} from "./palette.js";

const NODES_1D = 21;     // nodes 0..20 of the segment
export const NODES_2D = 11;     // nodes 0..10 along x and along y
const CENTRE_NODE = 10;  // x = 0.5 in the 1D sweep
const FIRST_END = 0.05;  // t/T of the first and last runs of a sweep
const LAST_END = 1.05;
// A density axis goes logarithmic when its largest value is more than a
// decade above the median, as in boxwave-plot.  A logarithmic axis has no 0:
// there the walls' density 0 is left out of the line, and the chart says so.
export const LOG_AXIS_SPAN = 10;
// Below this width the two parts of a figure go one above the other.
export const NARROW = 600;
// The records' 32-bit reals carry 7 significant digits.
const FILE_DIGITS = 7;

// The colours of each scheme (palette.js); paper takes the light ones.
export const INK = {light: {text: "#222", muted: "#555", alert: "#b2182b", runs: RUNS.light, diverging: DIVERGING.light,
                            sequential: SEQUENTIAL.light},
                    dark: {text: "#ddd", muted: "#aaa", alert: "#f4a582", runs: RUNS.dark, diverging: DIVERGING.dark,
                           sequential: SEQUENTIAL.dark}};

const finite = (value) => (value !== null && Number.isFinite(value) ? value : null);

// Numbers as a person writes them: a minus sign, and a power of ten in
// place of "e".
const SUPERSCRIPT = {"-": "⁻", "+": "", 0: "⁰", 1: "¹", 2: "²", 3: "³", 4: "⁴",
                     5: "⁵", 6: "⁶", 7: "⁷", 8: "⁸", 9: "⁹"};
export function printed(text) {
  return text.replace(/e([+-]?\d+)$/i, (whole, power) =>
    `×10${[...power].map((c) => SUPERSCRIPT[c]).join("")}`).replace(/-/g, "−");
}

// A value read from a file, with the digits the file holds.
// A derived number with 6 significant digits, as the explanations print it.
const SHOWN_DIGITS = 6;
export const shown = (value) => (value === null || value === undefined ? "—"
  : printed(Number(value.toPrecision(SHOWN_DIGITS)).toString()));

export function heldText(value) {
  return value === null ? "none" : printed(String(value));
}

// A value worked out from the records: no more digits than they hold, at
// about 1e-7 of the values it came from.
function derivedText(value) {
  if (value === null) return "none";
  if (value === 0 || !Number.isFinite(value)) return printed(String(value));
  const digits = Math.max(1, Math.min(FILE_DIGITS, FILE_DIGITS + 1 + Math.floor(Math.log10(Math.abs(value)))));
  return printed(String(Number(value.toPrecision(digits))));
}

// The labels of a colour scale from low to high: enough digits for its two
// ends to differ in print, and a power of ten where the values are tiny or huge.
function scaleText(low, high) {
  const size = Math.max(Math.abs(low), Math.abs(high));
  const span = high - low;
  if (size !== 0 && (size < 1e-3 || size >= 1e5)) {
    const digits = Math.min(6, Math.max(1, Math.ceil(Math.log10(size / span)) + 1));
    return (value) => (value === 0 ? "0" : printed(value.toExponential(digits)));
  }
  const decimals = Math.min(12, Math.max(2, Math.ceil(-Math.log10(span)) + 2));
  return (value) => printed(value.toFixed(decimals));
}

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
  const leftOut = log ? values.filter((v) => v !== null && Number.isFinite(v) && v <= 0).length : 0;
  return {axis, leftOut, shown: (v) => (v === null || !Number.isFinite(v) || (log && v <= 0) ? null : v)};
}

// The colour of a run by its end time, so that a run cut short keeps the
// colours its runs have in a whole sweep.
function endTimeColour(t, palette) {
  if (!Number.isFinite(t)) return SERIES.none;
  const share = Math.min(1, Math.max(0, (t - FIRST_END) / (LAST_END - FIRST_END)));
  return palette[Math.round(share * (palette.length - 1))];
}

const timeLabel = (t) => (Number.isNaN(t) ? "NaN" : t.toFixed(2));

// The end times of the runs in a sweep, first to last.
export function endTimesText(times) {
  if (times.length < 2) return times.length ? `t = ${timeLabel(times[0])} T` : "no runs";
  return `t = ${timeLabel(times[0])} T to ${timeLabel(times[times.length - 1])} T`;
}

// {option, height, text}: the 1D sweep at width pixels; text says what it shows.
export function sweepOption(sweep, width, ink) {
  const runs = sweep.times.length;
  const profiles = densityAxis(sweep.density.flat(), 0, "|ψ|²");
  const centreValues = sweep.density.map((run) => run[CENTRE_NODE]);
  const centre = densityAxis(centreValues, 1, "|ψ(0.5)|²");
  const series = sweep.times.map((t, run) => ({
    type: "line", name: timeLabel(t), xAxisIndex: 0, yAxisIndex: 0, symbolSize: 6,
    color: endTimeColour(t, ink.runs), symbol: runMark(run), lineStyle: {type: runDash(run)},
    data: sweep.x.map((x, node) => [x, profiles.shown(sweep.density[run][node]),
                                    sweep.density[run][node]])
      .filter((point) => point[2] !== null),
  }));
  series.push({
    type: "line", name: "x = 0.5", xAxisIndex: 1, yAxisIndex: 1, color: SERIES.file, symbolSize: 7,
    data: sweep.times.map((t, run) => [t, centre.shown(centreValues[run]), centreValues[run]])
      .filter((point) => point[2] !== null),
  });
  // The legend's entries are some 64 pixels wide and wrap on a narrow chart.
  const rows = Math.ceil((runs * 64) / Math.max(width - 16, 64));
  const top = 10 + rows * 20 + 8;
  const narrow = width < NARROW;
  const atWalls = sweep.density.flat().filter((v, k) => (k % NODES_1D === 0 || k % NODES_1D === NODES_1D - 1) &&
                                                     v !== null && v <= 0).length;
  const zeroNote = (axis, name, walls) => (axis.leftOut ? `log axis: the ${axis.leftOut} values ` +
    `${name} = 0${walls === axis.leftOut ? " (the walls)" : ""} are not drawn` : "");
  const profilesNote = zeroNote(profiles, "|ψ|²", atWalls);
  const centreNote = zeroNote(centre, "|ψ(0.5)|²", 0);
  const titleStyle = {fontSize: 13, color: ink.text};
  const noteStyle = {fontSize: 11, color: ink.muted};
  let grids;
  let titles;
  let height;
  if (narrow) {
    const first = {top: top + 48, height: 250};
    const second = {top: first.top + first.height + 92, height: 190};
    grids = [{left: 60, right: 16, ...first}, {left: 60, right: 16, ...second}];
    titles = [{text: "density at the end of each run", subtext: profilesNote, left: "center",
               top: first.top - 44},
              {text: "density at x = 0.5", subtext: centreNote, left: "center", top: second.top - 44}];
    height = second.top + second.height + 44;
  } else {
    grids = [{left: 64, width: "46%", top: top + 48, bottom: 50},
             {left: "69%", right: 16, top: top + 48, bottom: 50}];
    titles = [{text: "density at the end of each run", subtext: profilesNote, left: "29%",
               top: top, textAlign: "center"},
              {text: "density at x = 0.5", subtext: centreNote, left: "83%", top: top,
               textAlign: "center"}];
    height = Math.max(460, top + 400);
  }
  titles.forEach((title) => Object.assign(title, {textStyle: titleStyle, subtextStyle: noteStyle,
                                                  itemGap: 4}));
  const text = `Density |ψ|² against x at the end of ${runs} runs (${endTimesText(sweep.times)}), ` +
               "and the density " +
               `at x = 0.5 against t/T. ${[profilesNote, centreNote].filter(Boolean).join(". ")}` +
               centreValuesText(sweep.times, centreValues);
  const option = {
    animation: false,
    backgroundColor: "transparent",
    title: titles,
    // The legend names the runs; it hides none (a mouse-only toggle), as
    // the scales below have no handles to drag.
    legend: {data: series.slice(0, runs).map((s) => s.name), top: 10, left: 8, right: 8, selectedMode: false,
             itemWidth: 14, itemHeight: 8, textStyle: {fontSize: 10, color: ink.text},
             formatter: (name) => `${name} T`},
    tooltip: {trigger: "item", formatter: (p) => (p.seriesName === "x = 0.5"
      ? `t/T = ${heldText(p.data[0])}<br>|ψ(0.5)|² = ${heldText(p.data[2])}`
      : `t/T = ${p.seriesName}<br>x = ${heldText(p.data[0])}<br>|ψ|² = ${heldText(p.data[2])}`)},
    grid: grids,
    xAxis: [{type: "value", gridIndex: 0, min: 0, max: 1, name: "x", nameLocation: "middle", nameGap: 26},
            {type: "value", gridIndex: 1, min: 0, max: 1.2, name: "t/T", nameLocation: "middle",
             nameGap: 26}],
    yAxis: [profiles.axis, centre.axis],
    series,
  };
  return {option, height, text: text.trim()};
}

// |ψ(0.5)|² of every run as the file holds it, and where it is largest and
// smallest: what the right-hand chart draws, in words.
function centreValuesText(times, values) {
  const held = times.map((t, run) => ({t, value: finite(values[run])})).filter((run) => run.value !== null);
  if (!held.length) return "";
  const by = (pick) => held.reduce((best, run) => (pick(run.value, best.value) ? run : best));
  const largest = by((a, b) => a > b);
  const smallest = by((a, b) => a < b);
  return ` |ψ(0.5)|² at the end of each run: ${held.map((run) => `${timeLabel(run.t)} T ${heldText(run.value)}`)
    .join(", ")}; largest ${heldText(largest.value)} at ${timeLabel(largest.t)} T, smallest ` +
    `${heldText(smallest.value)} at ${timeLabel(smallest.t)} T.`;
}

// The pattern of a grid's map in words: the nodes of the shape the engine
// found (n × n lobes of alternating sign), and where the largest and
// smallest values lie.
function gridPatternText(cells, shape) {
  const present = cells.filter((cell) => cell[2] !== null);
  if (!present.length) return "";
  const at = ([i, j]) => `(${i / 10}, ${j / 10})`;
  const largest = present.reduce((best, cell) => (cell[2] > best[2] ? cell : best));
  const smallest = present.reduce((best, cell) => (cell[2] < best[2] ? cell : best));
  const lobes = shape && Math.abs(shape) % 10 ? `Its nodes have the shape of ${shapeText(Math.abs(shape))}: ` +
    `${Math.abs(shape)} × ${Math.abs(shape)} ${Math.abs(shape) === 1 ? "lobe" : "lobes of alternating sign"}. ` : "";
  return `${lobes}The largest value ${heldText(largest[2])} is at ${at(largest)}, the smallest ` +
         `${heldText(smallest[2])} at ${at(smallest)}. `;
}

function finiteRange(values) {
  const present = values.filter((v) => v !== null && Number.isFinite(v));
  return present.length ? [Math.min(...present), Math.max(...present)] : null;
}

function shapeText(n) {
  return n === 1 ? "sin(πx)·sin(πy)" : `sin(${n}πx)·sin(${n}πy)`;
}

const NODE_NAMES = Array.from({length: 11}, (_, k) => String(k / 10));

// One square map of the 11 × 11 nodes, its top left corner at box (pixels),
// and its colour scale from limits[0] to limits[1] below it.  A map without
// a range of values (limits null or equal) has no scale: the line in its
// place says what its values are.
function heatMap(index, values, name, colours, box, ink, limits) {
  const {left, top, size} = box;
  const spread = limits !== null && limits[0] !== limits[1];
  const [low, high] = spread ? limits : [-1, 1];
  // The labels of the scale's ends stand centred on them, above or below the
  // bar as ECharts finds room; the scale's name goes below them both.
  const length = Math.min(size - 60, box.room - left - 130);
  const visualMap = {type: "continuous", seriesIndex: index, min: low, max: high, calculable: false,
                     inRange: {color: spread ? colours : [colours[colours.length >> 1]]},
                     orient: "horizontal", left: left + 30, top: top + size + 48, itemHeight: length,
                     itemWidth: 12, formatter: scaleText(low, high), show: spread,
                     textStyle: {color: ink.text}};
  let label = name;
  if (!spread) {
    label = limits === null ? `${name}: no finite values`
                            : `${name}: every finite value is ${heldText(limits[0])}`;
  }
  const note = {text: label, left: left + 30, top: top + size + (spread ? 88 : 48),
                textStyle: {fontSize: 12, fontWeight: "normal", color: spread ? ink.text : ink.muted}};
  return {
    grid: {left, width: size, top, height: size},
    xAxis: {type: "category", gridIndex: index, data: NODE_NAMES, name: "x", nameLocation: "middle",
            nameGap: 24},
    yAxis: {type: "category", gridIndex: index, data: NODE_NAMES, name: "y", nameLocation: "middle",
            nameGap: 38},
    visualMap, note,
    series: {type: "heatmap", name, xAxisIndex: index, yAxisIndex: index,
             data: values.filter((cell) => cell[2] !== null)},
  };
}

// Words in lines of at most `width` characters.
function brokenLines(text, width) {
  const lines = [];
  for (const word of text.split(" ")) {
    const last = lines.length - 1;
    if (last >= 0 && lines[last].length + 1 + word.length <= width) lines[last] += ` ${word}`;
    else lines.push(word);
  }
  return lines.join("\n");
}

// Why no reference is drawn, in the place of the second map: the engine's
// reason, or the nodes missing from a run cut short.
function noReferenceText(level) {
  if (level.cutShort) {
    const first = `(${Math.floor(level.records / NODES_2D)}, ${level.records % NODES_2D})`;
    return `No reference drawn:\nnot every node is in the file:\n` +
           `the ${level.full - level.records} nodes from ${first} to (10, 10)\n` +
           `are missing (${level.records} of ${level.full} records:\n` +
           "the run was cut short), so no level is sought.";
  }
  return `No reference drawn:\n${brokenLines(level.why, 44)}`;
}

// {option, height, text}: the grid and the level it is compared with, at
// width pixels; text says what it shows.
export function gridOption(grid, level, width, ink) {
  const cells = [];
  grid.rePsi.forEach((row, i) => row.forEach((value, j) => cells.push([i, j, finite(value)])));
  const range = finiteRange(cells.map((cell) => cell[2]));
  const narrow = width < NARROW;
  const size = narrow ? Math.min(250, width - 100) : Math.min(250, Math.floor((width - 190) / 2));
  // The title of the second map takes two lines where one would run off the chart.
  const broken = width < 760;
  // Room above each map for its title of up to four lines, below it for its scale.
  const above = broken ? 84 : 70;
  const below = 112;
  const first = {left: 70, top: above, size, room: narrow ? width : 70 + size + 90};
  const second = narrow ? {left: 70, top: above + size + below + above, size, room: width}
                        : {left: 70 + size + 90, top: above, size, room: width};
  const height = Math.max(narrow ? 0 : 460, second.top + size + below + 8);
  // Re ψ on a diverging scale centred on 0 (levels above 1 have negative lobes).
  const limit = range === null ? 0 : Math.max(Math.abs(range[0]), Math.abs(range[1]));
  const parts = [heatMap(0, cells, "Re ψ", ink.diverging, first, ink,
                         range === null ? null : [-limit, limit])];
  const titleStyle = {fontSize: 13, lineHeight: 17, color: ink.text};
  const titles = [{text: "Re ψ after one period", left: first.left + size / 2, top: first.top - above + 10,
                   textAlign: "center", textStyle: titleStyle}];
  const graphic = [];
  let text = `Colour map of Re ψ after one period at the 11 × 11 nodes` +
             (range === null ? ", with no finite values. " : `, from ${heldText(range[0])} to ${heldText(range[1])}. `);
  text += gridPatternText(cells, level.shape ?? null);
  if (level.n === null) {
    const why = noReferenceText(level);
    graphic.push({type: "text", left: narrow ? 16 : second.left - 30, top: second.top + 20, style: {
      text: why, fontSize: 13, lineHeight: 18, fill: ink.text}});
    text += why.replace(/\n+/g, " ");
  } else {
    // Blank where the start is 0 but for the rounding of its sines.
    const relative = cells.map(([i, j, value]) => {
      const ref = level.reference[i][j];
      const r = value === null || ref === null || Math.abs(ref) < 1e-3 ? null : (value - ref) / ref;
      return [i, j, r !== null && Number.isFinite(r) ? r : null];
    });
    const present = relative.map((cell) => cell[2]).filter((v) => v !== null);
    const mean = present.reduce((a, b) => a + b, 0) / present.length;
    const meanText = present.length
      ? `mean ${mean.toPrecision(4)}: Re ψ ≈ ${(1 + mean).toPrecision(4)} × ref`.replace(/-/g, "−")
      : "no finite values";
    parts.push(heatMap(1, relative, "Re ψ / ref − 1", ink.sequential, second, ink,
                       finiteRange(relative.map((cell) => cell[2]))));
    titles.push({text: `relative difference from${broken ? "\n" : " "}ref = ${shapeText(Math.abs(level.n))}`,
                 subtext: `${meanText}\n(blank where ref = 0)`, left: second.left + size / 2,
                 top: second.top - above + 10, textAlign: "center", itemGap: 4, textStyle: titleStyle,
                 subtextStyle: {color: ink.muted, fontSize: 12, lineHeight: 15}});
    text += `Colour map of its relative difference from ref = ${shapeText(Math.abs(level.n))}: ${meanText}.`;
  }
  parts.forEach((part) => titles.push(part.note));
  const pick = (key) => parts.map((part) => part[key]);
  const option = {
    animation: false,
    backgroundColor: "transparent",
    title: titles,
    graphic,
    tooltip: {trigger: "item", formatter: (p) => `x = ${p.data[0] / 10}, y = ${p.data[1] / 10}<br>` +
      `${p.seriesName} = ${p.seriesIndex === 0 ? heldText(p.data[2]) : derivedText(p.data[2])}`},
    grid: pick("grid"), xAxis: pick("xAxis"), yAxis: pick("yAxis"),
    visualMap: pick("visualMap"), series: pick("series"),
  };
  return {option, height, text: text.trim()};
}
