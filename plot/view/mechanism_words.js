// Why the explicit step grows what it steps, in words: the mechanism that
// every panel's "Why these numbers" opens with, each symbol said where it is
// first used, and the sentence that names, for the run chosen, the mode with
// the largest share and the mode with the largest growth.  The numbers come
// from the engine's documents; these functions only put them in words.
import {shown} from "./figures.js";
import {sizeText} from "./size_text.js";

// The programs' own step count a run; the page names it, the engine uses it.
export const PROGRAMS_STEPS = 90000;
export const stepsText = (steps) => steps.toLocaleString("en");

// boxwave_1d: the run's modes, the first step, the growth over the others.
export function sweepMechanism() {
  return [
    `boxwave_1d steps ψ with the explicit (forward Euler) step: a run to the time t takes M steps ` +
    `(M = ${stepsText(PROGRAMS_STEPS)}) of the time step Δt = t/M, each adding to ψ −i·Δt times the grid's ` +
    "energy applied to ψ.",
    "On the grid of N intervals (Δx = 1/N), ψ is a sum of sine modes k = 1, 3, 5, …; mode k turns at the " +
    "grid's frequency ω_k = (2/Δx²)·sin²(kπ/2N), and one step multiplies it by G_k = 1 − i·Δt·ω_k, whose size " +
    "|G_k| = √(1 + (Δt·ω_k)²) is above 1 for every mode: forward Euler is unstable for any step, however small.",
    "The first step only sets the walls to 0 (the uniform start ψ = 1 has no curvature inside), so the modes " +
    "start after it, mode k with the amplitude c_k = (2/N)·cot(kπ/2N), and grow over the other M − 1 steps by " +
    "|G_k|^(M−1) = (1 + (Δt·ω_k)²)^((M−1)/2) ≈ exp(t·ω_k²·Δt/2) while Δt·ω_k is small: the fastest modes (largest k) grow most, " +
    "and fewer, longer steps (a larger Δt) make it far worse.",
  ];
}

// boxwave_2d: one mode from the start, every step counts.
export function gridMechanism() {
  return [
    `boxwave_2d steps ψ with the explicit (forward Euler) step: one period T in M steps ` +
    `(M = ${stepsText(PROGRAMS_STEPS)}) of the time step Δt = T/M.`,
    "Its start sin(nπx)·sin(nπy), n the level, is a single mode of the grid of N intervals a side (Δx = 1/N), " +
    "which turns at " +
    "the grid's frequency ω = (4/Δx²)·sin²(nπ/2N); one step multiplies it by G = 1 − i·Δt·ω, whose size " +
    "|G| = √(1 + (Δt·ω)²) is above 1: forward Euler is unstable for any step, however small.",
    "Over the M steps the mode grows by |G|^M = (1 + (Δt·ω)²)^(M/2) ≈ exp(T·ω²·Δt/2) (Δt·ω is small) and turns by the angle " +
    "of G^M, a little short of the grid's own ω·T: fewer, longer steps (a larger Δt) make both worse.",
  ];
}

// The modes of the largest amplitude (share) and the largest growth, by k,
// as the engine names them in a what-if document; from a file's document's
// rows, the rows say.  growth is null where no mode grows more than another.
export function largestModes(modes) {
  const at = (key) => modes.reduce((best, mode, r) => (mode[key] > modes[best][key] ? r : best), 0);
  return {share: modes[at("product")].k, growth: modes[at("growth")].k};
}

// The modes in one sentence: which has the largest share of ψ and which
// the largest growth, and why they differ; when: "In the run to t = 1.05 T".
// A what-if document's rows carry growthLog10 and productLog10, the sizes
// of those beyond a double.
export function modesSentence(modes, when, largest) {
  if (!modes.length) return "";
  const share = (m) => sizeText(m.product, m.productLog10);
  const growth = (m) => sizeText(m.growth, m.growthLog10);
  const most = modes.find((m) => m.k === largest.share);
  const fastest = modes.find((m) => m.k === largest.growth);
  if (!most) return "";
  if (!fastest) {
    return `${when}, mode ${most.k} has the largest share of ψ (c_k × growth ${share(most)}); no mode ` +
           "grows more than another: each keeps the size it starts with.";
  }
  if (most === fastest) {
    return `${when}, mode ${most.k} has both the largest share of ψ (c_k × growth ${share(most)}) and the ` +
           `largest growth (${growth(most)} times).`;
  }
  return `${when}, mode ${most.k} has the largest share of ψ (c_k × growth ${share(most)}), mode ` +
         `${fastest.k} the largest growth (${growth(fastest)} times): ` +
         (fastest.k > most.k ? `mode ${fastest.k} grows more, but it starts smaller (c_k ${shown(fastest.coefficient)} ` +
                               `against ${shown(most.coefficient)}).`
                             : `mode ${most.k} grows less, but it starts larger.`);
}
