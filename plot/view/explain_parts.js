// The pieces the explanations are made of: the document's tables as rows,
// a chart at a fixed height with its readout, a table of numbers.
import {NARROW} from "./figures.js";
import {REFERENCE_HEIGHT} from "./reference_figures.js";
import {element, liveChart} from "./page.js";

// The columns of a table of the document ({name: [values]}) as rows of objects.
export const rowsOf = (columns) => {
  const names = Object.keys(columns).filter((name) => Array.isArray(columns[name]));
  return (names.length ? columns[names[0]] : []).map((_, r) =>
    Object.fromEntries(names.map((name) => [name, columns[name][r]])));
};

// A chart of the section at a fixed height; make(ink) gives its option, and
// update(make) draws another.
export function referenceChart(section, make, label) {
  const holder = element("div", "reference-chart");
  holder.setAttribute("role", "img");
  holder.setAttribute("aria-label", label);
  holder.style.height = `${REFERENCE_HEIGHT}px`;
  section.append(holder);
  // On a phone the legend wraps to more lines and a long title to two,
  // reaching the y axis's name: the plot gets more room above and below it.
  const fixed = (makeOption) => (width, ink) => {
    const option = makeOption(ink);
    if (width >= NARROW) return {option, height: REFERENCE_HEIGHT};
    if (option.title) {
      option.title = {...option.title,
                      textStyle: {...option.title.textStyle, width: width - 24, overflow: "break", lineHeight: 16}};
    }
    option.grid = {...option.grid, top: option.grid.top + 36, bottom: option.grid.bottom + 40};
    return {option, height: REFERENCE_HEIGHT + 76};
  };
  liveChart(holder, fixed(make));
  const update = holder.update;
  holder.update = (next) => update(fixed(next));
  return holder;
}

// The row `marked` gets the class rowClass: "marked" (the largest share),
// "chosen" (the run chosen).
export function tableElement(head, rows, marked = -1, rowClass = "marked") {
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

export const tText = (t) => (Number.isFinite(t) ? t.toFixed(2) : String(t));
