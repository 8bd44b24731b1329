// A level study: a range of levels computed in the worker one after the
// other, each drawn as it comes against its prediction, with a way to stop.
// The address names a study as it names a computation:
// #study_boxwave_2d=1..40.
// The panel of a study; its data-state turns "done" when the study ends,
// whole or stopped.
import {addPanel, element, markRefused, messageId, showAsked} from "./page.js";
import {computeLevel} from "./compute_client.js";
import {followWrapping} from "./form_wrapping.js";
import {referenceChart} from "./explain.js";
import {gridStudySentences, studyOption, sweepStudySentences, turnOption} from "./study_figures.js";
import {shown} from "./figures.js";
import {studyAddress, studyRange} from "./study_range.js";

export function showStudy(program, firstText, lastText) {
  const range = studyRange(program, firstText, lastText);
  const name = "why" in range ? `${program} study of levels “${firstText}” to “${lastText}”`
                              : `${program} levels ${range.first} to ${range.last}`;
  const panel = addPanel(name);
  panel.classList.add("study");
  if ("why" in range) {
    panel.what("not studied");
    const message = element("p", "error", `Not studied: ${range.why}.`);
    panel.append(message);
    panel.refusal = message.textContent;
    panel.refusalId = messageId(message);
    panel.classList.add("refused", "reply-refused");
    panel.dataset.state = "done";
    return panel;
  }
  panel.dataset.address = studyAddress(program, range.first, range.last);
  panel.what("level study");
  // The bar follows every level; the status says a few milestones (each
  // quarter of the range) and the end, once each.
  const progress = element("p", "study-progress", "starting…");
  progress.setAttribute("role", "status");
  progress.tabIndex = -1;  // where the focus goes when Stop goes
  const bar = element("progress", "study-bar");
  bar.max = range.last - range.first + 1;
  bar.value = 0;
  bar.setAttribute("aria-label", `levels computed of ${range.first} to ${range.last}`);
  const stop = element("button", "study-stop", "Stop");
  stop.type = "button";
  const rows = [];
  const sweep = program === "boxwave_1d";
  // What the study shows, in words that follow the rows drawn so far; its
  // heading and charts print together.
  const about = element("div", "study-about");
  const figures = element("div", "study-figures");
  panel.append(about, figures);
  const chartText = () => `${program}: what each level of ${range.first} to ${range.last} measured beside its ` +
    `prediction${rows.length ? `, ${rows.length} levels so far` : ""}; the words above say what it shows, and the ` +
    "table of the levels below gives their numbers.";
  const chart = referenceChart(figures, (ink) => studyOption(rows, program, ink), chartText());
  const turns = sweep ? null : referenceChart(figures, (ink) => turnOption(rows, ink),
    `${program}: the fraction of a turn the grid's mode makes in each level's period, beside the particle's ` +
    "whole turn; the table of the levels gives each level's.");
  const notes = element("p", "study-note");
  // The charts' numbers as a table, shown on demand: a level a row.
  const table = element("details", "study-table");
  table.append(element("summary", "", "Table of the levels"));
  const grid = element("table");
  const head = element("tr");
  const columns = sweep ? ["level", "measured", "predicted", "grid", "excess measured", "excess predicted", "rounding"]
                        : ["level", "measured", "predicted", "grid: cos(ω·T)", "turn: ω·T/2π", "rounding"];
  columns.forEach((name) => head.append(element("th", "", name)));
  grid.append(head);
  table.append(grid);
  panel.append(bar, progress, stop, notes, table);
  const say = () => about.replaceChildren(...(sweep ? sweepStudySentences(rows) : gridStudySentences(rows))
    .map((text) => element("p", "study-says", text)));
  const total = range.last - range.first + 1;
  const milestones = new Set([1, 2, 3].map((quarter) => Math.floor(total * quarter / 4)).filter((n) => n > 0 && n < total));
  const note = () => {
    const zero = rows.filter((r) => r.zero).map((r) => r.level);
    const frozen = rows.filter((r) => r.frozen).map((r) => r.level);
    notes.textContent = [
      zero.length ? `ψ₀ is 0 at every node of levels ${zero.join(", ")} (multiples of 10): nothing to measure` : "",
      frozen.length ? `single precision froze the values at level${frozen.length > 1 ? "s" : ""} ${frozen.join(", ")}` : "",
    ].filter(Boolean).join("; ");
  };
  const {done, stop: stopStudy} = computeLevel.study(program, range.first, range.last, (row) => {
    rows.push(row);
    const line = element("tr");
    const field = (name) => shown(typeof row[name] === "number" ? row[name] : null);
    [String(row.level), row.zero ? "ψ₀ is 0 at every node" : `${shown(row.measured)}${row.frozen ? " (frozen)" : ""}`,
     shown(row.predicted), field("grid"),
     ...(sweep ? [field("excess_measured"), field("excess_predicted")] : [field("turn_fraction")]), field("rounding")]
      .forEach((text) => line.append(element("td", "", text)));
    grid.append(line);
    bar.value = rows.length;
    if (milestones.has(rows.length)) progress.textContent = `computed ${rows.length} of ${total} levels`;
    note();
    say();
    chart.update((ink) => studyOption(rows, program, ink));
    chart.setAttribute("aria-label", chartText());
    turns?.update((ink) => turnOption(rows, ink));
  });
  stop.addEventListener("click", () => {
    stopStudy();
    progress.focus();
  });
  panel.stopStudy = stopStudy;
  done.then(({stopped}) => {
    progress.textContent = stopped ? `stopped: ${rows.length} of ${total} levels computed`
                                   : total === 1 ? "its level computed" : `all ${total} levels computed`;
  }).catch((error) => panel.append(element("p", "error", `cannot study here: ${error.message}`)))
    .finally(() => {
      stop.remove();
      bar.remove();
      panel.dataset.state = "done";
    });
  return panel;
}

function startStudyForm() {
  const form = document.getElementById("study");
  if (computeLevel.unavailable) form.querySelector("button[type=submit]").disabled = true;
  followWrapping(form);
  const fields = [form.elements.first, form.elements.last];
  fields.forEach((field) => field.addEventListener("input", () => markRefused(fields, null)));
  form.addEventListener("submit", (event) => {
    event.preventDefault();
    if (computeLevel.unavailable) return;
    const panel = showStudy(form.elements.program.value, form.elements.first.value, form.elements.last.value);
    form.querySelector(".status").textContent = panel.refusal ?? "";
    markRefused(fields, panel);
    showAsked(panel);
  });
}

startStudyForm();
