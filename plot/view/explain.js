// "Why these numbers": beside a result, what it would be without each of its
// three sources of error, from the module's tables (plot/references): the
// explicit steps in exact arithmetic (what is left is the rounding to single
// precision), the grid exact in time (the time step's part is the
// difference), the particle in the box itself (the grid's part).  For a 1D
// sweep, which modes make the result; for a 2D grid, the ratio Re ψ/ψ₀.  The
// numbers and the level come in the engine's document; the page only lays
// them out, and asks for a level where the records cannot tell it.
import {computeLevel} from "./compute_client.js";
import {element, saveBytes} from "./page.js";
import {explainGrid} from "./grid_explanation.js";
import {explainSweep} from "./sweep_explanation.js";

// The study's chart is one of the explanation's kind.
export {referenceChart} from "./explain_parts.js";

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
  (doc.program === "boxwave_1d" ? explainSweep : explainGrid)(part, doc, panel);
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
