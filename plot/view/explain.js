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
import {growthOption, growthText} from "./growth_figures.js";
import {gridMechanism, largestModes, modesSentence, sweepMechanism} from "./mechanism_words.js";
import {SERIES} from "./palette.js";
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

// The row `marked` gets the class rowClass: "marked" (the largest share),
// "chosen" (the run chosen).
function tableElement(head, rows, marked = -1, rowClass = "marked") {
  const table = element("table", "numbers");
  const top = element("tr");
  head.forEach((text) => top.append(element("th", "", text)));
  table.append(element("thead"));
  table.firstChild.append(top);
  const body = element("tbody");
  rows.forEach((row, r) => {
    const line = element("tr", r === marked ? rowClass : "");
    row.forEach((text) => line.append(element("td", "", text)));
    body.append(line);
  });
  table.append(body);
  return table;
}

const tText = (t) => (Number.isFinite(t) ? t.toFixed(2) : String(t));

// A file's norm chart with the run chosen marked on it.
function withChosenRun(option, norm) {
  option.series.push({type: "scatter", name: "the run chosen", color: SERIES.frozen, symbol: "diamond",
                      symbolSize: 14, data: norm ? [[norm.t_over_T, norm.file_norm]] : []});
  return option;
}

function explainSweep(section, doc) {
  const references = doc.references;
  const records = rowsOf(references.records);
  const norms = references.norms;
  // The runs by their place in the file (a t/T may be NaN, which equals none).
  const runRecords = (k) => records.slice(k * 21, k * 21 + 21);
  const runCount = Math.ceil(records.length / 21);
  if (!runCount) return;
  const runT = (k) => tText(runRecords(k)[0].t_over_T);
  // Every sentence, table and chart below follows the run chosen (the last
  // at first): each registers how it shows run k.
  const following = [];
  const follow = (show) => following.push(show);
  sweepMechanism().forEach((text) => section.append(element("p", "why-mechanism", text)));
  // What the run holds at x = 0.5 and its split.
  const values = element("p", "why-split");
  const split = element("p", "why-split");
  const middleOf = (k) => runRecords(k).find((r) => r.x === 0.5);
  section.append(values, split);
  follow((k) => {
    const middle = middleOf(k);
    values.hidden = split.hidden = !middle;
    if (!middle) return;
    values.textContent = `At x = 0.5, t = ${tText(middle.t_over_T)} T: the file holds |ψ|² = ${shown(middle.file)}; ` +
      `the explicit steps in exact arithmetic give ${shown(middle.euler)}, the grid exact in time ` +
      `${shown(middle.grid)}, the particle in the box ${shown(middle.continuum)}.`;
    split.textContent = `So at t = ${tText(middle.t_over_T)} T the error of the file splits into: space (the grid) ` +
      `${shown(middle.space)}, time step ${shown(middle.time_step)}, rounding to single precision ` +
      `${shown(middle.rounding)}.`;
  });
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
  const choose = element("label", "why-run", "Run: ");
  const select = element("select");
  for (let k = 0; k < runCount; k++) select.append(Object.assign(element("option", "", `t = ${runT(k)} T`), {value: String(k)}));
  select.value = String(runCount - 1);
  choose.append(select);
  section.append(choose);
  const runChart = referenceChart(section, (ink) => runReferenceOption(runRecords(runCount - 1), ink), runText(runCount - 1));
  follow((k) => {
    runChart.update((ink) => runReferenceOption(runRecords(k), ink));
    runChart.setAttribute("aria-label", runText(k));
  });
  const whole = element("p", "why-split");
  section.append(whole);
  follow((k) => {
    const norm = norms[k];
    whole.hidden = !norm;
    if (!norm) return;
    whole.textContent = `As a whole, the norm Δx·Σ|ψ|² at t = ${tText(norm.t_over_T)} T: ` +
      `the file ${shown(norm.file_norm)}, the explicit steps ${shown(norm.euler_norm)}, the grid ` +
      `${shown(norm.grid_norm)}, the particle ${shown(norm.continuum_norm)}: space ` +
      `${shown(norm.grid_norm === null ? null : norm.grid_norm - norm.continuum_norm)}, time step ` +
      `${shown(norm.euler_norm === null ? null : norm.euler_norm - norm.grid_norm)}, ` +
      `rounding ${shown(norm.euler_norm === null ? null : norm.file_norm - norm.euler_norm)}.`;
  });
  section.append(element("p", "why-about", "Norm Δx·Σ|ψ|² of each run: the explicit step grows every mode " +
                                       "at each step, and the file follows the exact steps."));
  const curve = rowsOf(references.curve);
  const first = norms[0];
  const last = norms[norms.length - 1];
  const normText = (k) => "The norm of the explicit steps in exact arithmetic over t/T, with the file's runs on it" +
    (norms[k] ? `, the run chosen marked (t = ${tText(norms[k].t_over_T)} T, the file's norm ${shown(norms[k].file_norm)})`
              : "") +
    (first && last ? `: the file's norm is ${shown(first.file_norm)} at t = ${tText(first.t_over_T)} T ` +
      `and ${shown(last.file_norm)} at t = ${tText(last.t_over_T)} T; the table below gives every run.` : ".");
  const normChart = referenceChart(section, (ink) => withChosenRun(normCurveOption(curve, norms, ink), norms[runCount - 1]),
                                   normText(runCount - 1));
  const normTable = element("div", "why-norms");
  section.append(normTable);
  follow((k) => {
    normChart.update((ink) => withChosenRun(normCurveOption(curve, norms, ink), norms[k]));
    normChart.setAttribute("aria-label", normText(k));
    normTable.replaceChildren(tableElement(["t/T", "file", "explicit steps"],
      norms.map((r) => [tText(r.t_over_T), shown(r.file_norm), shown(r.euler_norm)]), k, "chosen"));
  });
  // The modes of the run chosen: their words, their growth chart, their table.
  const modesOf = (k) => (references.modes[k] && "k" in references.modes[k] ? rowsOf(references.modes[k]) : []);
  const modesPlace = element("div", "why-modes");
  const modesSaid = element("p", "why-about");
  const modesTable = element("div");
  section.append(modesPlace);
  modesPlace.append(modesSaid);
  const growthPlace = element("div");
  modesPlace.append(growthPlace, modesTable);
  const growthTitle = (k) => `the run to t = ${runT(k)} T`;
  let growthChart = null;
  follow((k) => {
    const modes = modesOf(k);
    growthPlace.hidden = !modes.length;
    if (!modes.length) {
      modesSaid.textContent = `The run to t = ${runT(k)} T is none the sweep writes: it has no modes to show.`;
      modesTable.replaceChildren();
      return;
    }
    const {share} = largestModes(modes);
    modesSaid.textContent = `The modes of the start at t = ${runT(k)} T: c_k, its growth |G_k|^(M−1) over ` +
      `the run's M − 1 growing steps, and their product, its share of ψ. ${modesSentence(modes, runT(k))}`;
    const make = (ink) => growthOption(modes, growthTitle(k), ink);
    if (growthChart) growthChart.update(make);
    else growthChart = referenceChart(growthPlace, make, "");
    growthChart.setAttribute("aria-label", growthText(modes, growthTitle(k)));
    modesTable.replaceChildren(tableElement(["k", "c_k", "growth", "c_k × growth"],
      modes.map((m) => [String(m.k), shown(m.coefficient), shown(m.growth), shown(m.product)]), share));
  });
  const showRun = (k) => following.forEach((show) => show(k));
  showRun(runCount - 1);
  select.addEventListener("change", () => showRun(Number(select.value)));
}

function explainGrid(section, doc) {
  const grid = doc.references.grid;
  gridMechanism().forEach((text) => section.append(element("p", "why-mechanism", text)));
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
