// The energy level of a 1D sweep, found in the records themselves, by the
// same rule as boxwave-plot (plot/boxwave_plot/sweep_level.py).
//
// boxwave_1d's first step leaves ψ = 1 inside the walls and 0 on them; each
// later step multiplies the grid's sine mode k by G_k = 1 − i·Δt·ω_k, with
// ω_k = (2/Δx²)·sin²(kπΔx/2), and that start holds the odd modes with the
// coefficients c_k = (2/N)·cot(kπ/2N).  A run to t = f·T takes M steps of
// Δt = f·T/M, and the period T = 2π/E, E = (nπ)²/2, is the level's: so the
// densities |Σ c_k·sin(kπj/N)·G_k^(M−1)|² at the end of each run tell the
// level.  It is the n = 1..400 (n and −n write the same file) whose
// densities are nearest the file's, in the root mean square; rounding to
// single precision puts the file some 10⁻⁴ from them, while the next level is
// ten to thousands of times farther up to level 25, twice as far at level 33,
// and alike from about level 40 on.  So a level is found where it fits to
// within 0.01 and the next best fits at least twice as badly.
"use strict";

const SWEEP = {intervals: 20, steps: 90000, pi: 3.1415927410125732, levels: 400};
const SWEEP_FIT = 0.01;
const SWEEP_APART = 2;

// The odd modes k of the start: frequency ω_k, coefficient c_k and the
// shape sin(kπj/N) at the nodes j.
const SWEEP_MODES = Array.from({length: SWEEP.intervals / 2}, (_, m) => {
  const k = 2 * m + 1;
  const N = SWEEP.intervals;
  return {omega: 2 * N * N * Math.sin(k * Math.PI / (2 * N)) ** 2,
          coefficient: (2 / N) / Math.tan(k * Math.PI / (2 * N)),
          shape: Float64Array.from({length: N + 1}, (_, j) => Math.sin(k * Math.PI * j / N))};
});

// The densities at the nodes after a run to t = f·T of level n, for the
// scheme in exact arithmetic.
function sweepDensities(n, f) {
  const {intervals: N, steps: M, pi} = SWEEP;
  const energy = (n * pi) ** 2 / 2;
  const dt = f * (2 * pi / energy) / M;
  const re = new Float64Array(N + 1);
  const im = new Float64Array(N + 1);
  for (const {omega, coefficient, shape} of SWEEP_MODES) {
    const size = coefficient * Math.exp((M - 1) / 2 * Math.log1p((dt * omega) ** 2));
    const phase = -(M - 1) * Math.atan(dt * omega);
    const a = size * Math.cos(phase);
    const b = size * Math.sin(phase);
    for (let j = 0; j <= N; j++) {
      re[j] += a * shape[j];
      im[j] += b * shape[j];
    }
  }
  return re.map((r, j) => r * r + im[j] * im[j]);
}

// The root mean square distance of the sweep's finite densities from level n's.
function sweepDistance(sweep, n) {
  let sum = 0;
  let count = 0;
  sweep.times.forEach((f, run) => {
    const model = sweepDensities(n, f);
    sweep.density[run].forEach((rho, j) => {
      if (rho === null || !Number.isFinite(rho)) return;
      sum += (rho - model[j]) ** 2;
      count++;
    });
  });
  return count ? Math.sqrt(sum / count) : Infinity;
}

// {n, why}: the level n ≥ 1 that made the sweep, or n null and why none is
// found.
function findSweepLevel(sweep) {
  const ranked = [];
  for (let n = 1; n <= SWEEP.levels; n++) ranked.push([sweepDistance(sweep, n), n]);
  ranked.sort((a, b) => a[0] - b[0]);
  const [[best, n], [next, other]] = ranked;
  if (!Number.isFinite(best)) return {n: null, why: "no finite density in the file"};
  if (best > SWEEP_FIT) return {n: null, why: "no level's runs fit the densities"};
  if (next < SWEEP_APART * best) {
    return {n: null, why: `the densities fit levels ${Math.min(n, other)} and ${Math.max(n, other)} ` +
                          "alike; from about level 35 up, rounding to single precision hides " +
                          "the differences between levels"};
  }
  return {n, why: ""};
}
