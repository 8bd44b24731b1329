// "Why these numbers" of a 1D sweep: the mechanism in words, the what-if
// knobs, the run chosen beside its references and the error's split, the
// norm of each run, the time control, and the modes of the start with their
// growth.  Everything below the Run choice follows it, and the knobs: in the
// programs' setting the numbers are the file's document's; in another, the
// engine's what-if document's (the file's own values stay those of the
// programs' setting, as the note then says).
import {shown} from "./figures.js";
import {normCurveOption, runReferenceOption} from "./reference_figures.js";
import {growthOption, growthText} from "./growth_figures.js";
import {largestModes, modesSentence, sweepMechanism} from "./mechanism_words.js";
import {SERIES} from "./palette.js";
import {sizeText} from "./size_text.js";
import {element} from "./page.js";
import {referenceChart, rowsOf, tText, tableElement} from "./explain_parts.js";
import {sweepFrameOption, sweepRows, frameText, stepTitle} from "./scheme_frames.js";
import {whatIfExplanation, settingWords} from "./what_if_explanation.js";

const NODES = 21;

// A file's norm chart with the run chosen marked on it.
function withChosenRun(option, norm) {
  option.series.push({type: "scatter", name: "the run chosen", color: SERIES.frozen, symbol: "diamond",
                      symbolSize: 14, data: norm ? [[norm.t_over_T, norm.file_norm]] : []});
  return option;
}

// The modes of a what-if document as rows of a file's document's table,
// with the engine's log10 of each growth and share (a file's rows have none:
// the programs' setting stays within a double).
const whatIfModes = (doc) => rowsOf(doc.modes).map((m, r) => ({
  k: m.k, coefficient: m.coefficient, growth: m.growth, product: m.amplitude,
  growthLog10: doc.modes.log10?.growth[r], productLog10: doc.modes.log10?.amplitude[r]}));

export function explainSweep(section, doc, panel) {
  const references = doc.references;
  const records = rowsOf(references.records);
  const norms = references.norms;
  // The runs by their place in the file (a t/T may be NaN, which equals none).
  const runRecords = (k) => records.slice(k * NODES, k * NODES + NODES);
  const runCount = Math.ceil(records.length / NODES);
  if (!runCount) return;
  const runT = (k) => tText(runRecords(k)[0].t_over_T);
  const middleOf = (k) => runRecords(k).find((r) => r.x === 0.5);
  const modesOf = (k) => (references.modes[k] && "k" in references.modes[k] ? rowsOf(references.modes[k]) : []);
  sweepMechanism().forEach((text) => section.append(element("p", "why-mechanism", text)));

  const choose = element("label", "why-run", "Run: ");
  const select = element("select");
  for (let k = 0; k < runCount; k++) select.append(Object.assign(element("option", "", `t = ${runT(k)} T`), {value: String(k)}));
  select.value = String(runCount - 1);
  choose.append(select);
  const chosen = () => Number(select.value);

  // What the run holds at x = 0.5 and its split.
  const values = element("p", "why-split");
  const split = element("p", "why-split");
  const runText = (k) => {
    const rows = runRecords(k);
    const middle = middleOf(k);
    return `The densities |ψ|² of the run to t = ${runT(k)} T at its ${rows.length} nodes beside ` +
      "the explicit steps in exact arithmetic, the grid exact in time and the particle in the box" +
      (middle ? `; at x = 0.5 the file ${shown(middle.file)}, the explicit steps ${shown(middle.euler)}, the grid ` +
                `${shown(middle.grid)}, the particle ${shown(middle.continuum)}.` : ".") +
      " The readout below gives every node's values and split.";
  };
  const whole = element("p", "why-split");
  const normAbout = element("p", "why-about", "Norm Δx·Σ|ψ|² of each run: the explicit step grows every mode " +
                                              "at each step, and the file follows the exact steps.");
  const curve = rowsOf(references.curve);
  const first = norms[0];
  const last = norms[norms.length - 1];
  const normText = (k) => "The norm of the explicit steps in exact arithmetic over t/T, with the file's runs on it" +
    (norms[k] ? `, the run chosen marked (t = ${tText(norms[k].t_over_T)} T, the file's norm ${shown(norms[k].file_norm)})`
              : "") +
    (first && last ? `: the file's norm is ${shown(first.file_norm)} at t = ${tText(first.t_over_T)} T ` +
      `and ${shown(last.file_norm)} at t = ${tText(last.t_over_T)} T; the table below gives every run.` : ".");
  const normTable = element("div", "why-norms");
  const modesPlace = element("div", "why-modes");
  const modesSaid = element("p", "why-about");
  const growthPlace = element("div");
  const modesTable = element("div");
  modesPlace.append(modesSaid, growthPlace, modesTable);

  // The sentences of the run's end, from the file's document (the programs'
  // setting) or from the what-if document of another setting at m = M.
  const sayFile = (k) => {
    const middle = middleOf(k);
    values.hidden = split.hidden = !middle;
    if (middle) {
      values.textContent = `At x = 0.5, t = ${runT(k)} T: the file holds |ψ|² = ${shown(middle.file)}; ` +
        `the explicit steps in exact arithmetic give ${shown(middle.euler)}, the grid exact in time ` +
        `${shown(middle.grid)}, the particle in the box ${shown(middle.continuum)}.`;
      split.textContent = `So at t = ${runT(k)} T the error of the file splits into: space (the grid) ` +
        `${shown(middle.space)}, time step ${shown(middle.time_step)}, rounding to single precision ` +
        `${shown(middle.rounding)}.`;
    }
    const norm = norms[k];
    whole.hidden = !norm;
    if (norm) {
      whole.textContent = `As a whole, the norm Δx·Σ|ψ|² at t = ${tText(norm.t_over_T)} T: ` +
        `the file ${shown(norm.file_norm)}, the explicit steps ${shown(norm.euler_norm)}, the grid ` +
        `${shown(norm.grid_norm)}, the particle ${shown(norm.continuum_norm)}: space ` +
        `${shown(norm.space)}, time step ${shown(norm.time_step)}, rounding ${shown(norm.rounding)}.`;
    }
  };
  const sayWhatIf = (k, end) => {
    const middle = end.middle;
    const file = middleOf(k);
    const setting = settingWords(end.setting);
    values.hidden = split.hidden = whole.hidden = false;
    values.textContent = `At x = 0.5, t = ${runT(k)} T: the file holds |ψ|² = ${file ? shown(file.file) : "—"}, of ` +
      `the programs' setting; with ${setting}, the scheme in exact arithmetic gives ` +
      `${sizeText(middle.scheme, middle.log10?.scheme)}, the ` +
      `grid exact in time ${shown(middle.grid)}, the particle in the box ${shown(middle.continuum)}.`;
    split.textContent = `So at t = ${runT(k)} T the error of that scheme splits into: space (the grid) ` +
      `${shown(middle.space)}, time step ${sizeText(middle.time_step, middle.log10?.time_step)}` +
      (end.setting.scheme === "exact"
        ? " (steps exact in time still spend the first on setting the walls, so they turn the modes for " +
          "t − Δt, one step short of the grid's t: that step is all of this part)"
        : "") +
      "; the file's rounding belongs to the programs' setting alone.";
    const norm = end.norms;
    // Where the scheme's norm is beyond a double, its time step's part is
    // the scheme's own to every digit: its size the same log10.
    whole.textContent = `As a whole, the norm Δx·Σ|ψ|² at t = ${runT(k)} T with ${setting}: the scheme ` +
      `${sizeText(norm.scheme, norm.log10?.scheme)}, the grid ${shown(norm.grid)}, the particle ` +
      `${shown(norm.continuum)}: space ${shown(norm.space)}, ` +
      `time step ${sizeText(norm.time_step, norm.log10?.scheme)}` +
      (norms[k] ? ` (the file's norm, of the programs' setting: ` +
      `${shown(norms[k].file_norm)}).` : ".");
  };

  // The modes, at the run's end or at the time control's step m.
  let growthChart = null;
  const showModes = (modes, when, title, largest) => {
    growthPlace.hidden = !modes.length;
    if (!modes.length) {
      modesSaid.textContent = `The run to t = ${runT(chosen())} T is none the sweep writes: it has no modes to show.`;
      modesTable.replaceChildren();
      return;
    }
    const at = when.startsWith("In the run to") ? when.replace("In the run to", "at") : when.replace(/^After/, "after");
    modesSaid.textContent = `The modes of the start ${at}: c_k, its growth |G_k|^(m−1) over ` +
      `the steps after the first, and their product, its share of ψ. ${modesSentence(modes, when, largest)}`;
    const make = (ink) => growthOption(modes, title, largest, ink);
    if (growthChart) growthChart.update(make);
    else growthChart = referenceChart(growthPlace, make, "");
    growthChart.setAttribute("aria-label", growthText(modes, title, largest));
    modesTable.replaceChildren(tableElement(["k", "c_k", "growth", "c_k × growth"],
      modes.map((m) => [String(m.k), shown(m.coefficient), sizeText(m.growth, m.growthLog10),
                        sizeText(m.product, m.productLog10)]),
      modes.findIndex((m) => m.k === largest.share)));
  };
  const fileModes = (k) => {
    const modes = modesOf(k);
    showModes(modes, `In the run to t = ${runT(k)} T`, `the run to t = ${runT(k)} T`,
              modes.length ? largestModes(modes) : {});
  };
  const frameModes = (frame) => {
    const when = frame.setting.step === frame.setting.steps ? `In the run to t = ${runT(chosen())} T`
      : `After ${stepTitle(frame)}`;
    showModes(whatIfModes(frame), when, frame.setting.step === frame.setting.steps
      ? `the run to t = ${runT(chosen())} T` : stepTitle(frame),
              {share: frame.largest_share, growth: frame.largest_growth});
  };

  // The file's run at the nodes, where the frame is the file's own (the
  // programs' setting at m = M).
  const fileValues = (frame) => {
    if (!frame.setting.programs || frame.setting.step !== frame.setting.steps) return null;
    return runRecords(chosen()).map((r) => r.file);
  };

  const whatIf = whatIfExplanation({
    program: 1, level: doc.explained, panel, run: runT(runCount - 1),
    end: (end, programs) => {
      const k = chosen();
      if (programs) {
        sayFile(k);
        fileModes(k);
      } else {
        sayWhatIf(k, end);
        frameModes(end);
      }
    },
    frame: (frame) => {
      const rows = sweepRows(frame, fileValues(frame));
      frameModes(frame);
      return {option: (ink) => sweepFrameOption(rows, frame, ink), text: frameText(rows, frame, "|ψ|²")};
    },
  });

  section.append(whatIf.knobs, whatIf.note, choose, values, split);
  const runChart = referenceChart(section, (ink) => runReferenceOption(runRecords(runCount - 1), ink), runText(runCount - 1));
  section.append(whole, normAbout);
  const normChart = referenceChart(section, (ink) => withChosenRun(normCurveOption(curve, norms, ink), norms[runCount - 1]),
                                   normText(runCount - 1));
  section.append(normTable, whatIf.watch, modesPlace);

  const showRun = (k) => {
    runChart.update((ink) => runReferenceOption(runRecords(k), ink));
    runChart.setAttribute("aria-label", runText(k));
    normChart.update((ink) => withChosenRun(normCurveOption(curve, norms, ink), norms[k]));
    normChart.setAttribute("aria-label", normText(k));
    normTable.replaceChildren(tableElement(["t/T", "file", "explicit steps"],
      norms.map((r) => [tText(r.t_over_T), shown(r.file_norm), shown(r.euler_norm)]), k, "chosen"));
  };
  // The link's run, where it names one of the file's.
  const linked = whatIf.setting().run;
  for (let k = 0; k < runCount; k++) if (runT(k) === linked) select.value = String(k);
  whatIf.choose({run: runT(chosen())});
  showRun(chosen());
  sayFile(chosen());
  fileModes(chosen());
  whatIf.start();
  select.addEventListener("change", () => {
    showRun(chosen());
    whatIf.choose({run: runT(chosen()), step: null});
  });
}

