// "Why these numbers": beside a result, what it would be without each of its
// three sources of error, from the module's tables (plot/references): the
// explicit steps in exact arithmetic (what is left is the rounding to single
// precision), the grid exact in time (the time step's part is the
// difference), the particle in the box itself (the grid's part).  For a 1D
// sweep, which modes make the result; for a 2D grid, the ratio Re ψ/ψ₀.  The
// numbers and the level come in the engine's document; the page only lays
// them out, and asks for a level where the records cannot tell it.
import {NARROW, printed, shown} from "./figures.js";
import {REFERENCE_HEIGHT, normCurveOption, ratioOption, runReferenceOption} from "./reference_figures.js";
import {computeLevel} from "./compute_client.js";
import {element, liveChart, saveBytes} from "./page.js";

// The columns of a table of the document ({name: [values]}) as rows of objects.
const rowsOf = (columns) => {
  const names = Object.keys(columns).filter((name) => Array.isArray(columns[name]));
  return (names.length ? columns[names[0]] : []).map((_, r) =>
    Object.fromEntries(names.map((name) => [name, columns[name][r]])));
};

// A value of the saved table with 9 significant digits, as boxwave-plot writes it.
const csvValue = (value) => (value === null ? "" : Number.isFinite(value) ? String(Number(value.toPrecision(9)))
  : Number.isNaN(value) ? "nan" : value > 0 ? "inf" : "-inf");

function recordsCsv(doc) {
  const names = doc.program === "boxwave_1d" ? ["t_over_T", "x"] : ["i", "j"];
  const columns = [...names, "file", "euler", "grid", "continuum"];
  const records = doc.references.records;
  const lines = [columns.join(",")];
  records.file.forEach((_, r) => lines.push(columns.map((name) => csvValue(records[name][r])).join(",")));
  return `${lines.join("\n")}\n`;
}

// A chart of the section at a fixed height; make(ink) gives its option, and
// update(make) draws another.
export function referenceChart(section, make, label) {
  const holder = element("div", "reference-chart");
  holder.setAttribute("role", "img");
  holder.setAttribute("aria-label", label);
  holder.style.height = `${REFERENCE_HEIGHT}px`;
  section.append(holder);
  // On a phone the legend wraps to more lines and the title reaches the
  // y axis's name: the plot gets more room above and below it.
  const fixed = (makeOption) => (width, ink) => {
    const option = makeOption(ink);
    if (width >= NARROW) return {option, height: REFERENCE_HEIGHT};
    option.grid = {...option.grid, top: option.grid.top + 20, bottom: option.grid.bottom + 40};
    return {option, height: REFERENCE_HEIGHT + 60};
  };
  liveChart(holder, fixed(make));
  const update = holder.update;
  holder.update = (next) => update(fixed(next));
  return holder;
}

function tableElement(head, rows, marked = -1) {
  const table = element("table", "numbers");
  const top = element("tr");
  head.forEach((text) => top.append(element("th", "", text)));
  table.append(element("thead"));
  table.firstChild.append(top);
  const body = element("tbody");
  rows.forEach((row, r) => {
    const line = element("tr", r === marked ? "marked" : "");
    row.forEach((text) => line.append(element("td", "", text)));
    body.append(line);
  });
  table.append(body);
  return table;
}

const tText = (t) => (Number.isFinite(t) ? t.toFixed(2) : String(t));

function explainSweep(section, doc) {
  const references = doc.references;
  const records = rowsOf(references.records);
  const norms = references.norms;
  // The runs by their place in the file (a t/T may be NaN, which equals none).
  const runRecords = (k) => records.slice(k * 21, k * 21 + 21);
  const runCount = Math.ceil(records.length / 21);
  const last = runCount ? runRecords(runCount - 1) : [];
  // What the run chosen below holds at x = 0.5 and its split, following the
  // choice (the last run at first).
  const values = element("p", "why-split");
  const split = element("p", "why-split");
  const middleOf = (k) => runRecords(k).find((r) => r.x === 0.5);
  const sayMiddle = (k) => {
    const middle = middleOf(k);
    values.hidden = split.hidden = !middle;
    if (!middle) return;
    values.textContent = `At x = 0.5, t = ${tText(middle.t_over_T)} T: the file holds |ψ|² = ${shown(middle.file)}; ` +
      `the explicit steps in exact arithmetic give ${shown(middle.euler)}, the grid exact in time ` +
      `${shown(middle.grid)}, the particle in the box ${shown(middle.continuum)}.`;
    split.textContent = "So the error of the file splits into: space (the grid) " +
      `${shown(middle.space)}, time step ${shown(middle.time_step)}, rounding to single precision ` +
      `${shown(middle.rounding)}.`;
  };
  // The chart's text: the run drawn, and its numbers at x = 0.5.
  const runText = (k) => {
    const rows = runRecords(k);
    const middle = middleOf(k);
    return `The densities |ψ|² of the run to t = ${tText(rows[0].t_over_T)} T at its ${rows.length} nodes beside ` +
      "the explicit steps in exact arithmetic, the grid exact in time and the particle in the box" +
      (middle ? `; at x = 0.5 the file ${shown(middle.file)}, the explicit steps ${shown(middle.euler)}, the grid ` +
                `${shown(middle.grid)}, the particle ${shown(middle.continuum)}.` : ".") +
      " The readout below gives every node's values and split.";
  };
  if (runCount) {
    section.append(values, split);
    sayMiddle(runCount - 1);
  }
  // Each run beside its references: the last one first, another chosen.
  const runs = Array.from({length: runCount}, (_, k) => k);
  if (runs.length) {
    const choose = element("label", "why-run", "Run: ");
    const select = element("select");
    runs.forEach((k) => select.append(Object.assign(element("option", "", `t = ${tText(runRecords(k)[0].t_over_T)} T`),
                                                    {value: String(k)})));
    select.value = String(runs.length - 1);
    choose.append(select);
    section.append(choose);
    const chart = referenceChart(section, (ink) => runReferenceOption(runRecords(runs.length - 1), ink),
      runText(runs.length - 1));
    select.addEventListener("change", () => {
      const k = Number(select.value);
      chart.update((ink) => runReferenceOption(runRecords(k), ink));
      chart.setAttribute("aria-label", runText(k));
      sayMiddle(k);
    });
  }
  const whole = norms[norms.length - 1];
  if (whole) {
    section.append(element("p", "why-split", `As a whole, the norm Δx·Σ|ψ|² at t = ${tText(whole.t_over_T)} T: ` +
      `the file ${shown(whole.file_norm)}, the explicit steps ${shown(whole.euler_norm)}, the grid ` +
      `${shown(whole.grid_norm)}, the particle ${shown(whole.continuum_norm)}: space ` +
      `${shown(whole.grid_norm === null ? null : whole.grid_norm - whole.continuum_norm)}, time step ` +
      `${shown(whole.euler_norm === null ? null : whole.euler_norm - whole.grid_norm)}, ` +
      `rounding ${shown(whole.euler_norm === null ? null : whole.file_norm - whole.euler_norm)}.`));
  }
  section.append(element("p", "why-about", "Norm Δx·Σ|ψ|² of each run: the explicit step grows every mode " +
                                       "a little each step, and the file follows the exact steps."));
  const curve = rowsOf(references.curve);
  const first = norms[0];
  referenceChart(section, (ink) => normCurveOption(curve, norms, ink),
                 "The norm of the explicit steps in exact arithmetic over t/T, with the file's runs on it" +
                 (first && whole ? `: the file's norm is ${shown(first.file_norm)} at t = ${tText(first.t_over_T)} T ` +
                   `and ${shown(whole.file_norm)} at t = ${tText(whole.t_over_T)} T; the table below gives every run.`
                   : "."));
  section.append(tableElement(["t/T", "file", "explicit steps"],
    norms.map((r) => [tText(r.t_over_T), shown(r.file_norm), shown(r.euler_norm)])));
  if (!last.length) return;
  // The modes of the run chosen above (the last at first).
  const modesPlace = element("div", "why-modes");
  section.append(modesPlace);
  const showModes = (k) => {
    const t = runRecords(k)[0].t_over_T;
    const modes = "k" in references.modes[k] ? rowsOf(references.modes[k]) : [];
    if (!modes.length) {
      modesPlace.replaceChildren(element("p", "why-about", `The run to t = ${tText(t)} T is none the sweep ` +
                                                           "writes: it has no modes to show."));
      return;
    }
    const largest = modes.reduce((best, mode, k) => (mode.product > modes[best].product ? k : best), 0);
    modesPlace.replaceChildren(
      element("p", "why-about", `The modes of the start at t = ${tText(t)} T: c_k, its growth ` +
        `|G_k|^(M−1) over the run's steps, and their product (mode ${modes[largest].k} has the largest share).`),
      tableElement(["k", "c_k", "growth", "c_k × growth"],
        modes.map((m) => [String(m.k), shown(m.coefficient), shown(m.growth), shown(m.product)]), largest));
  };
  showModes(runCount - 1);
  section.querySelector(".why-run select")?.addEventListener("change", (event) =>
    showModes(Number(event.target.value)));
}

function explainGrid(section, doc) {
  const grid = doc.references.grid;
  const fileRatio = grid.file_ratio_low === null ? "—"
    : `${shown(grid.file_ratio_low)} … ${shown(grid.file_ratio_high)}`;
  section.append(element("p", "why-split", `Re ψ/ψ₀ over the inner nodes: the file ${fileRatio}; the explicit ` +
    `steps in exact arithmetic ${shown(grid.euler_ratio)}, the grid exact in time ${shown(grid.grid_ratio)}, ` +
    `the particle in the box ${shown(grid.continuum_ratio)}.`));
  section.append(element("p", "why-split", `In one period the grid's mode makes ${shown(grid.turn_fraction)} of a ` +
    `turn, the particle a whole one: space (the grid) ${shown(grid.grid_ratio - grid.continuum_ratio)}, ` +
    `time step ${shown(grid.euler_ratio - grid.grid_ratio)}, rounding to single precision ` +
    (grid.file_ratio_low === null ? "—"
      : `${shown(grid.file_ratio_low - grid.euler_ratio)} to ${shown(grid.file_ratio_high - grid.euler_ratio)}`) +
    "."));
  const ratios = rowsOf(doc.references.ratios);
  if (ratios.length) {
    const fileRatios = ratios.map((r) => r.file_ratio).filter(Number.isFinite);
    referenceChart(section, (ink) => ratioOption(ratios, grid, ink),
                   `Re ψ/ψ₀ of the file at each of its ${ratios.length} inner nodes beside the three references` +
                   (fileRatios.length ? `: from ${shown(Math.min(...fileRatios))} to ${shown(Math.max(...fileRatios))}` +
                     `, against ${shown(grid.euler_ratio)} for the explicit steps` : "") +
                   "; the readout below gives every node's value and split.");
  }
}

// The section filled from a document with a level explained; how: the
// words of how that level was come by.
function fillExplanation(section, panel, doc) {
  section.querySelectorAll(":scope > :not(summary):not(form):not(.why-error)").forEach((old) => old.remove());
  const how = doc.given?.how ?? doc.level.how;
  const place = section.querySelector("form.ask-level");
  const add = (...nodes) => (place ? place.before(...nodes) : section.append(...nodes));
  add(element("p", "why-level", `Level ${doc.explained} (${how}).`));
  const part = element("div", "why-numbers");
  add(part);
  (doc.program === "boxwave_1d" ? explainSweep : explainGrid)(part, doc);
  const csv = recordsCsv(doc);
  const save = element("button", "save-csv", "Save numbers as CSV");
  save.type = "button";
  save.title = "One row a record: the file's value beside the three references";
  save.addEventListener("click", () => saveBytes(new TextEncoder().encode(csv), "text/csv",
    `${panel.dataset.name.replace(/\.txt$/, "")} numbers`, ".csv"));
  part.append(save);
}

// Where the records cannot tell the level, the panel asks for it: the
// engine reads it as the programs read a level and refuses, in words, one
// that they refuse or the records contradict; another may be typed at once,
// and so may another after one is taken.
function askLevel(section, panel, doc, bytes) {
  const form = element("form", "ask-level");
  const said = element("p", "why-error");
  form.append(element("span", "", doc.explained === null ? "The records cannot tell the level: "
                                                         : "Another level: "));
  const label = element("label", "", "level ");
  const input = element("input");
  input.name = "level";
  input.size = 6;
  input.autocomplete = "off";
  label.append(input);
  const go = element("button", "", "Explain");
  go.type = "submit";
  form.append(label, go);
  form.addEventListener("submit", (event) => {
    event.preventDefault();
    section.dataset.state = "";
    computeLevel.analyse(bytes, input.value)
      .then((given) => {
        const refusal = given.given?.refusal;
        said.textContent = refusal ? `Not explained: ${refusal}.` : "";
        if (!refusal) fillExplanation(section, panel, given);
      })
      .catch((error) => { said.textContent = `Not explained: ${error.message}.`; })
      .finally(() => { section.dataset.state = "done"; });
  });
  section.append(form, said);
}

// The section of a drawn panel, from the engine's document; its data-state
// turns "done" once filled or asking for the level.
export function explainPanel(panel, doc, bytes) {
  const section = element("details", "why");
  section.open = true;
  section.append(element("summary", "", "Why these numbers"));
  section.addEventListener("toggle", () => {
    if (section.open) requestAnimationFrame(() => section.querySelectorAll(".reference-chart").forEach((chart) => chart.repaint()));
  });
  panel.append(section);
  askLevel(section, panel, doc, bytes);
  if (doc.explained !== null) fillExplanation(section, panel, doc);
  section.dataset.state = "done";
}
