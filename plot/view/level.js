// The energy level of a 2D grid, found in the records themselves, by the same
// rule as boxwave-plot (plot/boxwave_plot/level.py, which gives the reasons
// for the thresholds).
//
// boxwave_2d starts from the eigenstate sin(nπx)·sin(nπy) and writes Re ψ
// after one period; the explicit steps only turn the phase of that state, so
// the level shows as the mode on which Re ψ has the largest projection in
// size.  On the 10 × 10 grid the modes n = 1..9 are orthogonal and every
// other level gives one of them again: level m is level n when m ≡ ±n
// (mod 20), up to sign; levels 0, 10, 20, … vanish.
"use strict";

const INTERVALS = 10;
const MODE_NORM = (INTERVALS / 2) ** 2;
const LEAST_AMPLITUDE = 1e-4;
const LEAST_SHARE = 0.9;

// sin(level·π·x)·sin(level·π·y) at the nodes, exactly 0 where either sine vanishes.
function mode(level) {
  const sine = Array.from({length: INTERVALS + 1}, (_, node) =>
    ((level * node) % INTERVALS === 0 ? 0 : Math.sin(level * Math.PI * node / INTERVALS)));
  return sine.map((si) => sine.map((sj) => si * sj));
}

// The next three levels above n = 1..9 whose mode has the same nodes, up to sign.
function sameNodes(level) {
  const period = 2 * INTERVALS;
  return [period - level, period + level, 2 * period - level];
}

// {n, why}: the mode n = 1..9 that Re ψ (11 × 11, null past a cut) is made
// of, or n null and why none is.
function findLevel(rePsi) {
  if (rePsi.some((row) => row.some((value) => value === null))) {
    return {n: null, why: "not every node is in the file"};
  }
  const inner = [];
  for (let i = 1; i < INTERVALS; i++) {
    inner.push(rePsi[i].slice(1, INTERVALS));
  }
  if (!inner.some((row) => row.some(Number.isFinite))) {
    return {n: null, why: "every value inside the walls is NaN or infinite"};
  }
  const values = inner.map((row) => row.map((v) => (Number.isFinite(v) ? v : 0)));
  let total = 0;
  values.forEach((row) => row.forEach((v) => { total += v * v; }));
  if (total === 0) return {n: null, why: "every value inside the walls is 0"};
  let best = 0;
  let amplitude = 0;
  for (let n = 1; n < INTERVALS; n++) {
    const shape = mode(n);
    let sum = 0;
    values.forEach((row, i) => row.forEach((v, j) => { sum += v * shape[i + 1][j + 1]; }));
    if (Math.abs(sum / MODE_NORM) > Math.abs(amplitude)) {
      best = n;
      amplitude = sum / MODE_NORM;
    }
  }
  if (Math.abs(amplitude) < LEAST_AMPLITUDE) {
    return {n: null, why: "only rounding noise inside the walls"};
  }
  if (amplitude * amplitude * MODE_NORM < LEAST_SHARE * total) {
    return {n: null, why: "no single mode makes up Re ψ"};
  }
  return {n: best, why: ""};
}

function levelSummary(level) {
  return level.n === null ? `no level found: ${level.why}` : `level ${level.n}, found in the records`;
}

function alikeText(level) {
  return `or ${sameNodes(level.n).join(", ")}, …: the 11 × 11 nodes cannot tell these levels apart`;
}
