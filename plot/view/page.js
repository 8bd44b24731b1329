// The page: the files chosen or dropped, each read here and drawn in a panel
// of its own, side by side.  Nothing is sent anywhere.
"use strict";

const CHART_SIZE = {width: 800, height: 460};

function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

function leftOutNote(values) {
  const count = values.filter((v) => v !== null && !Number.isFinite(v)).length;
  return count ? `${count} values are NaN or infinite and are left out` : "";
}

function savePng(chart, name) {
  const link = element("a");
  link.href = chart.getDataURL({type: "png", pixelRatio: 2, backgroundColor: "#fff"});
  link.download = name.replace(/\.[^.]*$/, "") + ".png";
  link.click();
}

function draw(panel, result, name) {
  const lines = [["kind", summary(result.reading)]];
  let option;
  let values;
  if (result.rePsi) {
    const level = findLevel(result.rePsi);
    lines.push(["level", levelSummary(level)]);
    if (level.n !== null) lines.push(["alike", alikeText(level)]);
    option = gridOption(result, level);
    values = result.rePsi.flat();
  } else {
    option = sweepOption(result);
    values = result.density.flat();
  }
  result.reading.notes.forEach((note) => lines.push(["note", note]));
  const leftOut = leftOutNote(values);
  if (leftOut) lines.push(["left-out", leftOut]);
  lines.forEach(([className, text]) => panel.append(element("p", className, text)));
  const canvas = element("div", "chart");
  panel.append(canvas);
  const chart = echarts.init(canvas, null, {renderer: "canvas", ...CHART_SIZE});
  if (result.reading.records < result.reading.full) {
    // In the picture too, as a saved PNG goes without the page's text.
    option.title.push({text: summary(result.reading), right: 4, bottom: 0,
                       textStyle: {fontSize: 11, fontWeight: "normal", color: "#b2182b"}});
  }
  chart.setOption(option);
  const save = element("button", "save", "Save as PNG");
  save.addEventListener("click", () => savePng(chart, name));
  panel.append(save);
}

async function show(file, panel) {
  try {
    // A file far too large is refused before it is read.
    if (file.size > READ_LIMIT) throw new ResultFileError(TOO_LARGE);
    draw(panel, parseResult(new Uint8Array(await file.arrayBuffer())), file.name);
  } catch (error) {
    const text = error instanceof ResultFileError ? error.message
                                                  : `cannot draw it: ${error.message || error}`;
    panel.append(element("p", "error", text));
    panel.classList.add("refused");
  }
  panel.dataset.state = "done";
}

function showAll(files) {
  const results = document.getElementById("results");
  for (const file of files) {
    const panel = element("section", "result");
    panel.append(element("h2", "name", file.name));
    results.append(panel);
    show(file, panel);
  }
}

function start() {
  const input = document.getElementById("files");
  input.addEventListener("change", () => {
    showAll(input.files);
    input.value = "";
  });
  document.getElementById("clear").addEventListener("click", () => {
    document.querySelectorAll("#results .chart").forEach((chart) => echarts.dispose(chart));
    document.getElementById("results").replaceChildren();
  });
  const zone = document.body;
  zone.addEventListener("dragover", (event) => {
    event.preventDefault();
    zone.classList.add("dragging");
  });
  zone.addEventListener("dragleave", () => zone.classList.remove("dragging"));
  zone.addEventListener("drop", (event) => {
    event.preventDefault();
    zone.classList.remove("dragging");
    showAll(event.dataTransfer.files);
  });
}

start();
