// The charts of a level study, as ECharts options built from the study's
// rows (a level each, as the engine's document gives them: level, measured,
// predicted, frozen, zero, grid, rounding, and for boxwave_1d excess_measured and
// excess_predicted, for boxwave_2d turn_fraction), with the sentences that
// say what they show.  Every number comes from the rows; this module only
// chooses, formats and places them.
//
// 1D: the norm's excess over the grid's norm against the level, both axes
// logarithmic.  A log axis has no place for 0 or less: the levels whose
// file lies at or below the grid's norm are marked at the foot of the axis.
// 2D: Re ψ/ψ₀ against the level beside the references, and the fraction of
// a turn the grid's mode makes in the level's period.
import {baseOption} from "./reference_figures.js";
import {printed, shown} from "./figures.js";
import {SERIES} from "./palette.js";

const number = (value) => (typeof value === "number" && !Number.isNaN(value) ? value : null);
const positive = (value) => (number(value) !== null && value > 0 && Number.isFinite(value) ? value : null);
// Two significant digits, as a sentence quotes a number: 5.7×10⁻³.
const roughly = (value) => (value === null ? "—" : value !== 0 && Math.abs(value) < 1e-2
  ? printed(value.toExponential(1)) : shown(Number(value.toPrecision(2))));
const levelText = (level) => printed(String(level));
const levelsText = (levels) => (levels.length > 12
  ? `${levels.slice(0, 12).map(levelText).join(", ")} and ${levels.length - 12} more`
  : levels.map(levelText).join(", "));

export const SERIES_NAMES = {
  predictedExcess: "explicit steps, exact: the excess",
  measuredExcess: "the file: the excess",
  rounding: "rounding to single precision: |file − explicit steps|",
  atOrBelow: "the file at or below the grid's norm (foot of the axis)",
  predicted: "explicit steps, exact: Re(G^M)",
  grid: "grid, exact in time: cos(ω·T)",
  continuum: "particle in the box: 1",
  file: "the file",
  frozen: "the file, frozen by single precision",
  turn: "turn of the grid's mode in one period, ω·T/2π",
};

// The rows' levels where the file's norm is the grid's (frozen) and where it
// is below it: none of them has a place on a log axis.
function footLevels(rows) {
  const measured = rows.filter((r) => number(r.excess_measured) !== null);
  return {frozen: measured.filter((r) => r.excess_measured === 0).map((r) => r.level),
          below: measured.filter((r) => r.excess_measured < 0).map((r) => r.level)};
}

// The levels of a doubling from the lowest level from 2 on: 2, 4, 8 where
// the range holds them (by size, for a range of negative levels).
function doublings(rows) {
  const byLevel = new Map(rows.filter((r) => positive(r.excess_predicted) !== null)
    .map((r) => [Math.abs(r.level), r]));
  const sizes = [...byLevel.keys()].filter((n) => n >= 2).sort((a, b) => a - b);
  const chosen = [];
  for (let n = sizes[0]; n !== undefined && byLevel.has(n) && chosen.length < 3; n *= 2) chosen.push(byLevel.get(n));
  return chosen;
}

// What the 1D study shows, from the rows drawn so far.
export function sweepStudySentences(rows) {
  if (!rows.length) return [];
  const known = rows.find((r) => number(r.grid) !== null);
  if (!known) {
    return ["The norm Δx·Σ|ψ|² at t = 1.05 T against the level: the file's and that of the explicit steps " +
            "in exact arithmetic."];
  }
  const sentences = [
    `The norm Δx·Σ|ψ|² at t = 1.05 T less the grid's own, ${shown(known.grid)} (½·Σ c_k², which the grid ` +
    "keeps exact in time; the particle in the box keeps 1), against the level, both axes logarithmic: " +
    "the part of the norm the explicit steps added."];
  const first = rows.find((r) => Math.abs(r.level) === 1 && positive(r.excess_predicted) !== null);
  const steps = doublings(rows);
  let fall = "The line is the explicit steps in exact arithmetic, each mode grown by |G_k|^(2(M−1)) with " +
    "|G_k|² = 1 + (Δt·ω_k)²";
  if (first) fall += `: at level ${levelText(first.level)} the steps add ${roughly(first.excess_predicted)}`;
  fall += "; a higher level has a shorter period, so a shorter run and a shorter step, and the excess falls " +
    "as 1/n⁴ (twice the level, a sixteenth of the excess)";
  if (steps.length >= 2) {
    fall += `: ${steps.map((r, k) => `${roughly(r.excess_predicted)} at ${k ? "" : "level "}${levelText(r.level)}`)
      .join(", ")}`;
  }
  sentences.push(`${fall}.`);
  sentences.push("The points are the file's norm less the grid's: they follow the line while each step " +
    "changes ψ by many units in the last place of a single-precision number; where the line falls below the " +
    "size of the file's rounding over the run's 90,000 steps (the floor of single precision, the dotted " +
    "line: the file's norm less that of the exact steps), the points no longer follow it but scatter about " +
    "that floor, above and below the grid's norm.");
  const {frozen, below} = footLevels(rows);
  if (frozen.length || below.length) {
    const parts = [];
    if (frozen.length) {
      parts.push(`at level${frozen.length > 1 ? "s" : ""} ${levelsText(frozen)} the file's norm is the grid's ` +
        "exactly, an excess of 0: every step's change was below half a unit in the last place of ψ, so " +
        "single precision froze ψ at its start");
    }
    if (below.length) {
      parts.push(`at level${below.length > 1 ? "s" : ""} ${levelsText(below)} it is below the grid's: the ` +
        "rounding took more than the steps added");
    }
    const said = parts.join("; ");
    sentences.push(`${said[0].toUpperCase()}${said.slice(1)}. A log axis has no place for 0 or less, so these ` +
      "levels are marked at its foot.");
  }
  return sentences;
}

// What the 2D study shows, from the rows drawn so far.
export function gridStudySentences(rows) {
  if (!rows.length) return [];
  const sentences = ["Re ψ/ψ₀ after one period against the level: the start sin(nπx)·sin(nπy) is one mode of " +
    "the grid, which the explicit steps multiply by G^M (the line), the grid exact in time turns by cos(ω·T) " +
    "and the particle in the box by cos(E·T) = 1, a whole turn; the points are the file's mean over the " +
    "nodes where ψ₀ is not 0."];
  // The levels whose start is 0 at every node have nothing to show.
  const turning = rows.filter((r) => !r.zero && number(r.turn_fraction) !== null && number(r.grid) !== null);
  if (!turning.length) return sentences;
  const lowest = turning.reduce((low, r) => (r.grid < low.grid ? r : low));
  sentences.push("Below it, the fraction of a turn the grid's mode makes in the level's period, ω·T/2π: the " +
    "grid's ω = (4/Δx²)·sin²(nπ/2N) grows more slowly with the level than the particle's E = (nπ)², so the " +
    "mode falls behind the particle. " +
    (turning.length > 1 ? `Re ψ/ψ₀ is lowest at level ${levelText(lowest.level)}: there`
                        : `At level ${levelText(lowest.level)}`) +
    " the grid's mode makes " +
    `${shown(lowest.turn_fraction)} of a turn where the particle makes a whole one, ` +
    (Math.abs(lowest.turn_fraction - 0.5) < 0.1 ? "about half a turn short, " : "") +
    `so Re ψ/ψ₀ is cos(ω·T) = ${shown(lowest.grid)} for the grid and ${shown(lowest.predicted)} for the ` +
    "explicit steps.");
  if (rows.some((r) => Math.abs(r.level) > 10)) {
    sentences.push("From level 10 the pattern repeats: on 10 intervals the nodes of level m are those of " +
      "level n (up to their sign) wherever m ≡ ±n (mod 20), so their grid mode and its ω are the same; " +
      "the higher level's period is shorter, so its mode turns less, and Re ψ/ψ₀ climbs back towards 1 " +
      "(levels 11 to 19 have the nodes of levels 9 to 1). Levels 10, 20, 30, … are 0 at every node: nothing " +
      "to measure.");
  }
  return sentences;
}

// The 1D study: the excess over the grid's norm on log–log axes.
function sweepStudyOption(rows, ink) {
  const option = baseOption(ink, "the norm's excess over the grid's at t = 1.05 T against the level");
  // The size of the rounding, the floor the file's points meet once the
  // steps' excess falls below it.
  const roundingSize = (r) => positive(number(r.rounding) === null ? null : Math.abs(r.rounding));
  const drawnValues = rows.flatMap((r) => [positive(r.excess_predicted), positive(r.excess_measured), roundingSize(r)])
    .filter((v) => v !== null);
  // The foot of the axis: a power of ten below everything drawn.
  const foot = drawnValues.length ? 10 ** Math.floor(Math.log10(Math.min(...drawnValues)) - 1) : 1e-16;
  // And its top, the power of ten above everything drawn, with a tick at
  // every power between, so that the fall by decades reads off the axis.
  const top = drawnValues.length ? 10 ** Math.ceil(Math.log10(Math.max(...drawnValues))) : 1;
  const logLevels = rows.every((r) => r.level > 0);
  const {frozen, below} = footLevels(rows);
  const atFoot = new Set([...frozen, ...below]);
  return Object.assign(option, {
    // Its legend takes two lines: the plot stands higher to leave them room.
    grid: {...option.grid, bottom: option.grid.bottom + 16},
    xAxis: {type: logLevels ? "log" : "value", name: "level", nameLocation: "middle", nameGap: 24,
            minInterval: 1, ...(logLevels ? {min: 1} : {})},
    yAxis: {type: "log", name: "norm − grid's norm", min: foot, max: Math.max(top, foot * 10), interval: 1,
            nameLocation: "middle", nameGap: 48,
            axisLabel: {formatter: (v) => (v >= 0.01 && v <= 100 ? shown(v) : printed(v.toExponential(0)))}},
    series: [
      {type: "line", name: SERIES_NAMES.predictedExcess, color: SERIES.euler, showSymbol: false,
       data: rows.map((r) => [r.level, positive(r.excess_predicted)])},
      {type: "line", name: SERIES_NAMES.rounding, color: SERIES.grid, showSymbol: false,
       lineStyle: {type: "dotted", width: 2}, data: rows.map((r) => [r.level, roundingSize(r)])},
      {type: "scatter", name: SERIES_NAMES.measuredExcess, color: SERIES.file, symbolSize: 7,
       data: rows.filter((r) => positive(r.excess_measured) !== null).map((r) => [r.level, r.excess_measured])},
      {type: "scatter", name: SERIES_NAMES.atOrBelow, color: SERIES.frozen, symbol: "triangle", symbolRotate: 180,
       symbolSize: 9, data: rows.filter((r) => atFoot.has(r.level)).map((r) => [r.level, foot])},
    ],
    tooltip: {trigger: "axis", formatter: (points) => {
      const row = rows.find((r) => r.level === points[0].value[0]);
      if (!row) return "";
      const measured = number(row.excess_measured);
      return `level ${row.level}<br>the file's norm: ${shown(row.measured)}, its excess ${shown(measured)}` +
        (measured === 0 ? " (frozen)" : measured !== null && measured < 0 ? " (below the grid's)" : "") +
        `<br>explicit steps, exact: ${shown(row.predicted)}, the excess ${shown(number(row.excess_predicted))}` +
        `<br>rounding to single precision: ${shown(number(row.rounding))}` +
        `<br>the grid's norm: ${shown(number(row.grid))}`;
    }},
  });
}

// The 2D study: Re ψ/ψ₀ of the file and the three references.
function gridStudyOption(rows, ink) {
  const option = baseOption(ink, "Re ψ/ψ₀ after one period against the level");
  const drawn = rows.filter((r) => r.measured !== null);
  const point = (r) => [r.level, r.measured];
  return Object.assign(option, {
    xAxis: {type: "value", name: "level", nameLocation: "middle", nameGap: 24, minInterval: 1},
    yAxis: {type: "value", scale: true, name: "Re ψ/ψ₀", axisLabel: {formatter: (v) => shown(v)}},
    series: [
      {type: "line", name: SERIES_NAMES.predicted, color: SERIES.euler, showSymbol: false,
       data: rows.map((r) => [r.level, r.predicted])},
      {type: "line", name: SERIES_NAMES.grid, color: SERIES.grid, showSymbol: false, lineStyle: {type: "dashed"},
       data: rows.map((r) => [r.level, number(r.grid)])},
      {type: "line", name: SERIES_NAMES.continuum, color: SERIES.continuum, showSymbol: false,
       lineStyle: {type: "dotted"}, data: rows.map((r) => [r.level, 1])},
      {type: "scatter", name: SERIES_NAMES.file, color: SERIES.file, symbolSize: 7,
       data: drawn.filter((r) => !r.frozen).map(point)},
      {type: "scatter", name: SERIES_NAMES.frozen, color: SERIES.frozen, symbol: "diamond",
       symbolSize: 9, data: drawn.filter((r) => r.frozen).map(point)},
    ],
    tooltip: {trigger: "axis", formatter: (points) => {
      const row = rows.find((r) => r.level === points[0].value[0]);
      if (!row) return "";
      return `level ${row.level}<br>the file: ${row.zero ? "ψ₀ is 0 at every node" : shown(row.measured)}` +
             `${row.frozen ? " (frozen)" : ""}<br>explicit steps, exact: ${shown(row.predicted)}` +
             `<br>grid, exact in time: ${shown(number(row.grid))}<br>particle in the box: 1`;
    }},
  });
}

// A study's chart: what each level measured beside its prediction.
export function studyOption(rows, program, ink) {
  return program === "boxwave_1d" ? sweepStudyOption(rows, ink) : gridStudyOption(rows, ink);
}

// The 2D study's second chart: the fraction of a turn the grid's mode makes
// in the level's period, against the whole turn of the particle.
export function turnOption(rows, ink) {
  const option = baseOption(ink, "the turn of the grid's mode in one period against the level");
  const reference = (value, name, colour, type) => ({type: "line", name, color: colour, showSymbol: false,
    lineStyle: {type}, data: rows.map((r) => [r.level, value])});
  return Object.assign(option, {
    xAxis: {type: "value", name: "level", nameLocation: "middle", nameGap: 24, minInterval: 1},
    yAxis: {type: "value", min: 0, max: 1, name: "turns"},
    series: [
      {type: "line", name: SERIES_NAMES.turn, color: SERIES.grid, symbolSize: 5,
       data: rows.map((r) => [r.level, number(r.turn_fraction)])},
      reference(1, "particle in the box: a whole turn", SERIES.continuum, "dotted"),
      reference(0.5, "half a turn: Re ψ/ψ₀ = −1", SERIES.none, "dashed"),
    ],
    tooltip: {trigger: "axis", formatter: (points) => {
      const row = rows.find((r) => r.level === points[0].value[0]);
      if (!row) return "";
      return `level ${row.level}<br>the grid's mode: ${shown(number(row.turn_fraction))} of a turn, ` +
             `cos(ω·T) = ${shown(number(row.grid))}<br>the particle: a whole turn`;
    }},
  });
}
