// "Why these numbers": beside a result, what it would be without each of its
// three sources of error, from the module's tables (plot/references): the
// explicit steps in exact arithmetic (what is left is the rounding to single
// precision), the grid exact in time (the time step's part is the
// difference), the particle in the box itself (the grid's part).  For a 1D
// sweep, which modes make the result; for a 2D grid, the ratio Re ψ/ψ₀.  The
// numbers come as CSV from the worker; the page only lays them out.
//
// The level is the computed one, or the one whose run writes the file's very
// bytes, found among the levels the records point to; where the records
// cannot tell it, the panel asks for it.
"use strict";

const TABLE = {records: 1, norms: 2, grid: 3, modes: 4, curve: 5, ratios: 6};
// 2D levels whose nodes have the shape of level n, up to this, are tried.
const MOST_LEVEL_TRIED = 200;
const SHOWN_DIGITS = 6;

const parseCsv = (text) => {
  const [header, ...rows] = text.trimEnd().split("\n").map((line) => line.split(","));
  return rows.map((row) => Object.fromEntries(header.map((name, k) => [name, row[k] === "" ? null : Number(row[k])])));
};
const shown = (value) => (value === null || value === undefined ? "—"
  : printed(Number(value.toPrecision(SHOWN_DIGITS)).toString()));

// The 2D levels up to MOST_LEVEL_TRIED whose nodes have the shape of level n.
function sameShape(n) {
  const levels = [];
  for (let m = 1; m <= MOST_LEVEL_TRIED; m++) if (m % 20 === n || m % 20 === 20 - n) levels.push(m);
  return levels;
}

// {n, how} of a panel's result, or null where the records cannot tell it.
async function levelOf(program, result, bytes, computed) {
  if (computed) return {n: computed.level, how: "computed here"};
  if (program === "boxwave_1d") {
    const found = findSweepLevel(result);
    if (found.n === null) return null;
    const {level} = await computeLevel.levelOf(program, bytes, [found.n]);
    return {n: found.n, how: level ? `its bytes are those of a run of level ${level}` : "found in the densities"};
  }
  const found = findLevel(result.rePsi);
  if (found.n === null) return null;
  const {level} = await computeLevel.levelOf(program, bytes, sameShape(found.n));
  return level ? {n: level, how: `its bytes are those of a run of level ${level}`} : null;
}

// Where a level typed for the panel contradicts the records: the reason in
// words, or "" where it fits them.
function contradiction(program, result, level) {
  if (!Number.isInteger(level) || level === 0) return "a level is a whole number other than 0";
  if (program === "boxwave_1d") {
    const found = findSweepLevel(result);
    if (found.n !== null && Math.abs(level) !== found.n) return `the records are those of level ${found.n}, not ${level}`;
    if (found.n === null && sweepDistance(result, Math.abs(level)) > SWEEP_FIT) {
      return `the densities are not those of level ${level}`;
    }
    return "";
  }
  const found = findLevel(result.rePsi);
  const m = Math.abs(level) % 20;
  if (found.n !== null && m !== found.n && m !== 20 - found.n) {
    return `the nodes are those of level ${found.n}, not of ${level}`;
  }
  return "";
}

// A chart of the section at a fixed height; make(ink) gives its option, and
// update(make) draws another.
function referenceChart(section, make, label) {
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

async function explainSweep(section, bytes, level) {
  const records = parseCsv((await computeLevel.table(TABLE.records, "boxwave_1d", bytes, level)).text);
  const norms = parseCsv((await computeLevel.table(TABLE.norms, "boxwave_1d", bytes, level)).text);
  const last = records.filter((r) => r.t_over_T === records[records.length - 1].t_over_T);
  const middle = last.find((r) => r.x === 0.5);
  if (middle) {
    const t = `t = ${middle.t_over_T.toFixed(2)} T`;
    section.append(element("p", "why-split", `At x = 0.5, ${t}: the file holds |ψ|² = ${shown(middle.file)}; ` +
      `the explicit steps in exact arithmetic give ${shown(middle.euler)}, the grid exact in time ` +
      `${shown(middle.grid)}, the particle in the box ${shown(middle.continuum)}.`));
    section.append(element("p", "why-split", "So the error of the file splits into: space (the grid) " +
      `${shown(middle.continuum === null ? null : middle.grid - middle.continuum)}, time step ` +
      `${shown(middle.euler - middle.grid)}, rounding to single precision ${shown(middle.file - middle.euler)}.`));
  }
  // Each run beside its references: the last one first, another chosen.
  const runs = [...new Set(records.map((r) => r.t_over_T))];
  const rowsOf = (t) => records.filter((r) => r.t_over_T === t);
  if (runs.length) {
    const choose = element("label", "why-run", "Run: ");
    const select = element("select");
    runs.forEach((t, k) => select.append(Object.assign(element("option", "", `t = ${t.toFixed(2)} T`),
                                                       {value: String(k)})));
    select.value = String(runs.length - 1);
    choose.append(select);
    section.append(choose);
    const chart = referenceChart(section, (ink) => runReferenceOption(rowsOf(runs[runs.length - 1]), ink),
      "The densities of a run beside the explicit steps in exact arithmetic, the grid exact in time " +
      "and the particle in the box; a hover on a node splits the file's error by cause.");
    select.addEventListener("change", () =>
      chart.update((ink) => runReferenceOption(rowsOf(runs[Number(select.value)]), ink)));
  }
  const whole = norms[norms.length - 1];
  if (whole) {
    section.append(element("p", "why-split", `As a whole, the norm Δx·Σ|ψ|² at t = ${whole.t_over_T.toFixed(2)} T: ` +
      `the file ${shown(whole.file_norm)}, the explicit steps ${shown(whole.euler_norm)}, the grid ` +
      `${shown(whole.grid_norm)}, the particle ${shown(whole.continuum_norm)}: space ` +
      `${shown(whole.grid_norm - whole.continuum_norm)}, time step ${shown(whole.euler_norm - whole.grid_norm)}, ` +
      `rounding ${shown(whole.file_norm - whole.euler_norm)}.`));
  }
  section.append(element("p", "why-about", "Norm Δx·Σ|ψ|² of each run: the explicit step grows every mode " +
                                       "a little each step, and the file follows the exact steps."));
  const curve = parseCsv((await computeLevel.table(TABLE.curve, "boxwave_1d", new Uint8Array(), level)).text);
  referenceChart(section, (ink) => normCurveOption(curve, norms, ink),
                 "The norm of the explicit steps in exact arithmetic over t/T, with the file's runs on it.");
  section.append(tableElement(["t/T", "file", "explicit steps"],
    norms.map((r) => [r.t_over_T.toFixed(2), shown(r.file_norm), shown(r.euler_norm)])));
  if (!last.length) return records;
  // The modes of the run chosen above (the last at first).
  const modesPlace = element("div", "why-modes");
  section.append(modesPlace);
  const showModes = async (t) => {
    const modes = parseCsv((await computeLevel.table(TABLE.modes, "boxwave_1d", new Uint8Array(), level, t)).text);
    const largest = modes.reduce((best, mode, k) => (mode.product > modes[best].product ? k : best), 0);
    modesPlace.replaceChildren(
      element("p", "why-about", `The modes of the start at t = ${t.toFixed(2)} T: c_k, its growth ` +
        `|G_k|^(M−1) over the run's steps, and their product (mode ${modes[largest].k} has the largest share).`),
      tableElement(["k", "c_k", "growth", "c_k × growth"],
        modes.map((m) => [String(m.k), shown(m.coefficient), shown(m.growth), shown(m.product)]), largest));
  };
  await showModes(last[0].t_over_T);
  section.querySelector(".why-run select")?.addEventListener("change", (event) =>
    showModes(runs[Number(event.target.value)]).catch(() => {}));
  return records;
}

async function explainGrid(section, bytes, level) {
  const [grid] = parseCsv((await computeLevel.table(TABLE.grid, "boxwave_2d", bytes, level)).text);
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
  const ratios = parseCsv((await computeLevel.table(TABLE.ratios, "boxwave_2d", bytes, level)).text);
  if (ratios.length) {
    referenceChart(section, (ink) => ratioOption(ratios, grid, ink),
                   "Re ψ/ψ₀ of the file at each inner node beside the three references; a hover on a node " +
                   "splits the file's error by cause.");
  }
}

async function fillExplanation(section, panel, program, bytes, level) {
  section.querySelectorAll(":scope > :not(summary)").forEach((old) => old.remove());
  section.append(element("p", "why-level", `Level ${level.n} (${level.how}).`));
  const explained = program === "boxwave_1d" ? explainSweep : explainGrid;
  await explained(section, bytes, level.n);
  const csv = (await computeLevel.table(TABLE.records, program, bytes, level.n)).text;
  const save = element("button", "save-csv", "Save numbers as CSV");
  save.type = "button";
  save.title = "One row a record: the file's value beside the three references";
  save.addEventListener("click", () => saveBytes(new TextEncoder().encode(csv), "text/csv",
    `${panel.dataset.name.replace(/\.txt$/, "")} numbers.csv`));
  section.append(save);
}

function askLevel(section, panel, program, result, bytes) {
  const form = element("form", "ask-level");
  const said = element("p", "why-error");
  form.append(element("span", "", "The records cannot tell the level: "));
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
    const level = Number(input.value.trim());
    const why = contradiction(program, result, level);
    said.textContent = why ? `Not explained: ${why}.` : "";
    if (!why) fillExplanation(section, panel, program, bytes, {n: level, how: "given here"}).catch(() => {});
  });
  section.append(form, said);
}

// The section of a drawn panel; its data-state turns "done" once filled or
// asking for the level.
function explainPanel(panel, result, bytes, computed) {
  const program = result.rePsi ? "boxwave_2d" : "boxwave_1d";
  const section = element("details", "why");
  section.open = true;
  section.append(element("summary", "", "Why these numbers"));
  panel.append(section);
  if (computeLevel.unavailable) {
    section.append(element("p", "why-about", computeLevel.unavailable));
    section.dataset.state = "done";
    return;
  }
  levelOf(program, result, bytes, computed)
    .then((level) => (level ? fillExplanation(section, panel, program, bytes, level)
                            : askLevel(section, panel, program, result, bytes)))
    .catch((error) => section.append(element("p", "why-error", `cannot explain it: ${error.message}`)))
    .finally(() => { section.dataset.state = "done"; });
}
