// "Why these numbers" of a 2D grid: the mechanism in words, the what-if
// knobs, Re ψ/ψ₀ of the file beside its references and the error's split,
// the time control over the period, and the mode's growth and turn at the
// step it stands at.  In the programs' setting the sentences are the file's
// document's; in another, the engine's what-if document's.
import {shown} from "./figures.js";
import {ratioOption} from "./reference_figures.js";
import {gridMechanism} from "./mechanism_words.js";
import {element} from "./page.js";
import {referenceChart, rowsOf} from "./explain_parts.js";
import {frameText, gridFrameOption, gridRows, middleRow, stepTitle} from "./scheme_frames.js";
import {settingWords, whatIfExplanation} from "./what_if_explanation.js";
import {sizeText} from "./size_text.js";

export function explainGrid(section, doc, panel) {
  const grid = doc.references.grid;
  gridMechanism().forEach((text) => section.append(element("p", "why-mechanism", text)));
  const fileRatio = grid.file_ratio_low === null ? "—"
    : `${shown(grid.file_ratio_low)} … ${shown(grid.file_ratio_high)}`;
  const ratios = element("p", "why-split");
  const turn = element("p", "why-split");
  const sayFile = () => {
    ratios.textContent = `Re ψ/ψ₀ over the inner nodes: the file ${fileRatio}; the explicit ` +
      `steps in exact arithmetic ${shown(grid.euler_ratio)}, the grid exact in time ${shown(grid.grid_ratio)}, ` +
      `the particle in the box ${shown(grid.continuum_ratio)}.`;
    turn.textContent = `In one period the grid's mode makes ${shown(grid.turn_fraction)} of a ` +
      `turn, the particle a whole one: space (the grid) ${shown(grid.space)}, ` +
      `time step ${shown(grid.time_step)}, rounding to single precision ` +
      (grid.rounding_low === null ? "—" : `${shown(grid.rounding_low)} to ${shown(grid.rounding_high)}`) +
      ".";
  };
  // A scheme's ratio beyond a double is said by its size, with its sign (the
  // time step's part then the scheme's own).
  const scheme = (ratio) => sizeText(ratio.scheme, ratio.log10?.scheme);
  const sayWhatIf = (end) => {
    const ratio = end.ratio;
    ratios.textContent = `Re ψ/ψ₀ with ${settingWords(end.setting)}: the scheme in exact arithmetic ` +
      `${scheme(ratio)}, the grid exact in time ${shown(ratio.grid)}, the particle in the box ` +
      `${shown(ratio.continuum)}; the file's ${fileRatio}, of the programs' setting.`;
    turn.textContent = `In one period the grid's mode makes ${shown(end.mode.turn_fraction)} of a turn, the ` +
      `particle a whole one: space (the grid) ${shown(ratio.space)}, time step ` +
      `${sizeText(ratio.time_step, ratio.log10?.scheme)}; the file's rounding belongs to the programs' ` +
      "setting alone.";
  };
  // The mode at the time control's step.
  const modeSaid = element("p", "why-about why-mode");
  const sayMode = (frame) => {
    const {mode, ratio} = frame;
    modeSaid.textContent = `After ${stepTitle(frame)}: the mode n = ${mode.n} turns at ω = ${shown(mode.omega)}, ` +
      `|G| = ${mode.gain_less_one === 0 ? "1" : `1 + ${shown(mode.gain_less_one)}`} a step, so it has grown ` +
      `|G|^m = ${sizeText(mode.growth, mode.log10?.growth)} times and made ` +
      `${shown(mode.turn_fraction)} of a turn; Re ψ/ψ₀: the scheme ${scheme(ratio)}, the grid ` +
      `${shown(ratio.grid)}, the particle ${shown(ratio.continuum)}.`;
  };
  const records = rowsOf(doc.references.records);
  const fileValues = (frame) => {
    if (!frame.setting.programs || frame.setting.step !== frame.setting.steps) return null;
    const j = middleRow(frame);
    return records.filter((r) => r.j === j).sort((a, b) => a.i - b.i).map((r) => r.file);
  };
  const whatIf = whatIfExplanation({
    program: 2, level: doc.explained, panel, run: "1",
    end: (end, programs) => (programs ? sayFile() : sayWhatIf(end)),
    frame: (frame) => {
      const rows = gridRows(frame, fileValues(frame));
      sayMode(frame);
      return {option: (ink) => gridFrameOption(rows, frame, ink), text: frameText(rows, frame, "Re ψ")};
    },
  });
  section.append(whatIf.knobs, whatIf.note, ratios, turn);
  sayFile();
  const rows = rowsOf(doc.references.ratios);
  if (rows.length) {
    const fileRatios = rows.map((r) => r.file_ratio).filter(Number.isFinite);
    referenceChart(section, (ink) => ratioOption(rows, grid, ink),
                   `Re ψ/ψ₀ of the file at each of its ${rows.length} inner nodes beside the three references` +
                   (fileRatios.length ? `: from ${shown(Math.min(...fileRatios))} to ${shown(Math.max(...fileRatios))}` +
                     `, against ${shown(grid.euler_ratio)} for the explicit steps` : "") +
                   "; the readout below gives every node's value and split.");
  }
  section.append(whatIf.watch, modeSaid);
  whatIf.start();
}
