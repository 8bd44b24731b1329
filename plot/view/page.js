// The page: the files chosen or dropped, and the levels computed here, each
// read here and drawn in a panel of its own, side by side.  Nothing is sent
// anywhere.
//
// showResult(name, bytes) is the one way in: a chosen file, a dropped one
// and any result made in the page itself are drawn through it.
import {INK, NODES_2D, endTimesText, gridOption, sweepOption} from "./figures.js";
import {READ_LIMIT, computeLevel, failure} from "./compute_client.js";
import {explainPanel} from "./explain.js";

const DARK = window.matchMedia("(prefers-color-scheme: dark)");
// Paper is light whatever the screen's scheme: while the page prints, every
// chart is drawn again in the light colours, at a width that fits the
// printed line of A4 and of Letter alike, and printed as a picture of itself
// (a chart keeps the size it is drawn at, and some of its layers do not
// reach paper).
const PRINT_WIDTH = 640;
let printing = false;
const darkInk = () => DARK.matches && !printing;

function redrawCharts() {
  document.querySelectorAll("#results .chart, #results .reference-chart").forEach((chart) => {
    chart.style.width = printing ? `${PRINT_WIDTH}px` : "";
    chart.redraw?.();
    if (chart.nextElementSibling?.classList.contains("print-picture")) chart.nextElementSibling.remove();
    const drawn = echarts.getInstanceByDom(chart);
    if (printing && drawn) {
      const picture = element("img", "print-picture");
      picture.alt = chart.getAttribute("aria-label") || "";
      picture.src = drawn.getDataURL({type: "png", pixelRatio: 2, backgroundColor: "#fff"});
      // Its shape known before the picture is decoded, so that the print's
      // pages are laid out with it.
      [picture.width, picture.height] = [drawn.getWidth(), drawn.getHeight()];
      chart.after(picture);
    }
  });
}

// On paper each panel says where it leads back to: the page's own address
// naming that panel (a level computed, a study), or, for a file chosen here,
// which has none, the file's name.
function addressOnPaper(panel) {
  const said = element("p", "print-address");
  if (panel.dataset.address) {
    const address = `${location.href.split("#")[0]}#${panel.dataset.address}`;
    const link = element("a", "", address);
    link.href = address;
    said.append("On the screen: ", link);
  } else if (panel.dataset.source === "file") {
    said.textContent = `From the file “${panel.dataset.name}”, chosen on this page: no address leads back to it; ` +
      "open the page and choose the file again.";
  } else {
    return;
  }
  panel.querySelector(":scope > .heading").after(said);
}

// Every explanation prints open, wherever its panel is printed: those closed
// on the screen are opened for the print (before their charts are drawn for
// paper) and closed again after it.
let openedForPrint = [];
window.addEventListener("beforeprint", () => {
  printing = true;
  openedForPrint = [...document.querySelectorAll("#results details.why:not([open])")];
  openedForPrint.forEach((details) => { details.open = true; });
  document.querySelectorAll("#results .result").forEach(addressOnPaper);
  redrawCharts();
});
window.addEventListener("afterprint", () => {
  printing = false;
  document.querySelectorAll("#results .print-address").forEach((said) => said.remove());
  redrawCharts();
  openedForPrint.forEach((details) => { details.open = false; });
  openedForPrint = [];
});
const SAVED_PIXEL_RATIO = 2;
const CAPTION = {font: "13px system-ui, sans-serif", heading: "600 15px system-ui, sans-serif",
                 lineHeight: 19, margin: 12};

// A text as a heading shows it: at most `most` characters, the rest said by
// its length.  A reply is cut at 40, a whole heading's name at 100.
const MOST_NAME_SHOWN = 100;
export function cutText(text, most = 40) {
  const characters = [...text];
  return characters.length <= most ? text : `${characters.slice(0, most).join("")}… (${characters.length} characters)`;
}
const cutName = (name) => cutText(name, MOST_NAME_SHOWN);

// Files saved are named so that any file system takes the name: at most
// MOST_SAVED_NAME characters before the extension.
const MOST_SAVED_NAME = 120;
function savedName(stem, extension) {
  const characters = [...stem];
  return (characters.length <= MOST_SAVED_NAME ? stem : `${characters.slice(0, MOST_SAVED_NAME).join("")}…`) + extension;
}

export function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

// The engine's document of a file as the figures draw it: a sweep {times,
// x, density} or a grid {rePsi}, and the level explained with the reference
// it is compared with (a grid's start, the particle in the box after one
// period), or why there is none.
function drawnResult(doc) {
  if (doc.program === "boxwave_1d") {
    return {times: doc.values.t_over_T, x: doc.values.x, density: doc.values.density};
  }
  return {rePsi: doc.values.re_psi};
}

function drawnLevel(doc) {
  if (doc.explained === null) return {n: null, why: doc.level.why, cutShort: doc.cut_short, records: doc.records,
                                      full: doc.full};
  const reference = Array.from({length: NODES_2D}, () => new Array(NODES_2D).fill(null));
  doc.references.records.continuum.forEach((value, r) => { reference[Math.floor(r / NODES_2D)][r % NODES_2D] = value; });
  return {n: doc.explained, reference, shape: doc.level.shape};
}

// What a file was found to be: {what} for the heading, {lines} of
// [class, text] for the panel and the saved picture, and the figure for a
// width, all from the engine's document.  computed: {program, level} of a
// level computed here.
function findings(doc, computed) {
  const lines = [["kind", doc.summary]];
  const result = drawnResult(doc);
  const n = doc.explained;
  let what;
  let figure;
  // A sweep computed here names its level in the heading alone.
  if (!computed || doc.program === "boxwave_2d") lines.push(["level", doc.summary_level]);
  if (doc.program === "boxwave_2d") {
    what = n === null ? "2D grid, no level found" : `2D grid, level ${n}`;
    if (computed && doc.level.shape !== null && n !== doc.level.shape) {
      what += `: its 121 nodes are those of level ${doc.level.shape}`;
    }
    const level = drawnLevel(doc);
    figure = (width, ink) => gridOption(result, level, width, ink);
  } else {
    lines.push(["about", "runs from the uniform start ψ = 1 to t = 0.05 T, 0.15 T, …, 1.05 T; " +
                         "T: the period of the level"]);
    what = n === null ? `1D sweep, ${endTimesText(result.times)}`
                      : `1D sweep, level ${n}, ${endTimesText(result.times)}`;
    figure = (width, ink) => sweepOption(result, width, ink);
  }
  if (doc.cut_short) what += ", cut short";
  doc.notes.forEach((note) => lines.push(["note", note]));
  if (doc.left_out) lines.push(["left-out", `${doc.left_out} values are NaN or infinite and are left out`]);
  return {what, lines, figure};
}

// The figure for a width, with the cut-short line in the picture itself.
function figureAt(found, doc, width, ink) {
  const drawn = found.figure(width, ink);
  if (doc.cut_short) {
    drawn.option.title.push({text: doc.summary, right: 4, bottom: 0,
                             textStyle: {fontSize: 11, fontWeight: "normal", color: ink.alert}});
  }
  return drawn;
}

// ---- Saving a panel as a PNG that stands alone: its heading and findings
// above the chart, and the same text in the file as a description.

const CRC_TABLE = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// The PNG with an iTXt chunk (UTF-8 text) for each [keyword, text] after its
// header chunk, which is always the first and 25 bytes long from offset 8.
function withText(png, entries) {
  const encoder = new TextEncoder();
  const chunks = entries.map(([keyword, text]) => {
    const data = [...encoder.encode(keyword), 0, 0, 0, 0, 0, ...encoder.encode(text)];
    const body = new Uint8Array([..."iTXt"].map((c) => c.charCodeAt(0)).concat(data));
    const chunk = new Uint8Array(body.length + 8);
    const view = new DataView(chunk.buffer);
    view.setUint32(0, data.length);
    chunk.set(body, 4);
    view.setUint32(body.length + 4, crc32(body));
    return chunk;
  });
  const headerEnd = 8 + 25;
  const parts = [png.subarray(0, headerEnd), ...chunks, png.subarray(headerEnd)];
  const joined = new Uint8Array(parts.reduce((total, part) => total + part.length, 0));
  parts.reduce((at, part) => { joined.set(part, at); return at + part.length; }, 0);
  return joined;
}

function wrapped(context, text, width) {
  const lines = [];
  let line = "";
  for (const word of text.split(" ")) {
    const longer = line ? `${line} ${word}` : word;
    if (line && context.measureText(longer).width > width) {
      lines.push(line);
      line = word;
    } else {
      line = longer;
    }
  }
  return lines.concat(line);
}

// The chart drawn afresh in the light colours, with the caption above it.
function pictureCanvas(drawn, width, caption) {
  const holder = element("div");
  const chart = echarts.init(holder, null, {renderer: "canvas", width, height: drawn.height});
  chart.setOption(drawn.option);
  const plot = chart.renderToCanvas({pixelRatio: SAVED_PIXEL_RATIO, backgroundColor: "#fff"});
  chart.dispose();
  const canvas = document.createElement("canvas");
  const context = canvas.getContext("2d");
  const textWidth = width - 2 * CAPTION.margin;
  context.font = CAPTION.font;
  const rows = caption.flatMap(([className, text], index) =>
    wrapped(context, text, textWidth).map((row) => [index === 0 ? "heading" : className, row]));
  const captionHeight = CAPTION.margin + rows.length * CAPTION.lineHeight;
  canvas.width = plot.width;
  canvas.height = plot.height + captionHeight * SAVED_PIXEL_RATIO;
  context.fillStyle = "#fff";
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.scale(SAVED_PIXEL_RATIO, SAVED_PIXEL_RATIO);
  context.textBaseline = "top";
  rows.forEach(([className, row], index) => {
    context.font = className === "heading" ? CAPTION.heading : CAPTION.font;
    context.fillStyle = className === "note" || className === "left-out" ? "#b2182b" : "#222";
    context.fillText(row, CAPTION.margin, CAPTION.margin + index * CAPTION.lineHeight);
  });
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.drawImage(plot, 0, captionHeight * SAVED_PIXEL_RATIO);
  return canvas;
}

function savePicture(panel, drawn, width) {
  const caption = panel.caption();
  const canvas = pictureCanvas(drawn, width, caption);
  const png = Uint8Array.from(atob(canvas.toDataURL("image/png").split(",")[1]), (c) => c.charCodeAt(0));
  const described = withText(png, [["Title", caption[0][1]],
                                   ["Description", caption.slice(1).map(([, text]) => text).join("\n")]]);
  saved(panel, saveBytes(described, "image/png", panel.dataset.name.replace(/\.[^.]*$/, ""), ".png"));
}

// What was saved, said in the panel (where the name was cut, the name it has).
export function saved(panel, name) {
  let said = panel.querySelector(":scope > p.saved");
  if (!said) {
    said = element("p", "saved");
    said.setAttribute("role", "status");
    panel.querySelector(":scope > button.save").after(said);
  }
  said.textContent = `Saved as “${name}”.`;
}

// Bytes saved as a file named stem and extension (the stem cut where it is
// long), from a data: URL (what the page's policy lets a link lead to);
// returns the name.
export function saveBytes(bytes, type, stem, extension) {
  const name = savedName(stem, extension);
  let binary = "";
  bytes.forEach((b) => { binary += String.fromCharCode(b); });
  const link = element("a");
  link.href = `data:${type};base64,${btoa(binary)}`;
  link.download = name;
  link.click();
  return name;
}

// ---- Panels

const resizing = new ResizeObserver((entries) => {
  entries.forEach((entry) => entry.target.redraw?.());
});

function updateEmpty() {
  const empty = !document.querySelector("#results .result");
  document.body.classList.toggle("empty", empty);
}

function removePanel(panel) {
  panel.stopStudy?.();
  for (const canvas of panel.querySelectorAll(".chart, .reference-chart")) {
    resizing.unobserve(canvas);
    DARK.removeEventListener("change", canvas.redraw);
    echarts.dispose(canvas);
  }
  panel.remove();
  updateEmpty();
  // A field described by the panel's message is no longer refused.
  if (panel.refusalId) {
    document.querySelectorAll(`[aria-describedby="${panel.refusalId}"]`).forEach((field) => markRefused([field], null));
  }
}

// "Choose files…" (its label names the file input, which takes the focus).
const focusChooser = () => document.getElementById("files").focus();

// A panel removed by its ×: the focus goes to the panel after it, or before
// it, or to "Choose files…" where none is left, never to the page's body.
function removeAsked(panel) {
  const next = panel.nextElementSibling ?? panel.previousElementSibling;
  removePanel(panel);
  if (next) next.focus();
  else focusChooser();
}

// The name a screen reader gives a panel: its heading's name, with (2), (3)…
// after a name that another panel already has (the programs name every file
// Result.txt).
function uniqueLabel(panel, name) {
  const taken = new Set([...document.querySelectorAll("#results .result")]
    .filter((other) => other !== panel).map((other) => other.getAttribute("aria-label")));
  let label = cutName(name);
  for (let k = 2; taken.has(label); k++) label = `${cutName(name)} (${k})`;
  return label;
}

// ---- One readout for every way into a chart: the line below it says what
// the tooltip says, of the node (and run) last hovered, tapped, or reached
// by the keys of the focused chart: ←/→ node by node, ↑/↓ run by run (on a
// map: node by node up and down), Home/End the first and last node.  Key
// moves are said politely; hovers are not said.

const plainText = (html) => String(html ?? "").replace(/<br\s*\/?>/gi, "; ").replace(/<[^>]*>/g, "");

// The series a readout steps through: those with points.
function pointSeries(option) {
  const series = Array.isArray(option.series) ? option.series : [option.series];
  return series.map((s, index) => ({index, s})).filter(({s}) => Array.isArray(s.data) && s.data.length);
}

function readoutText(option, seriesIndex, dataIndex) {
  const all = Array.isArray(option.series) ? option.series : [option.series];
  const tooltip = option.tooltip ?? {};
  const params = (index, k) => {
    const s = all[index];
    return {seriesName: s.name, seriesIndex: index, dataIndex: k, data: s.data[k], value: s.data[k]};
  };
  const one = params(seriesIndex, dataIndex);
  if (typeof tooltip.formatter !== "function") return `${one.seriesName}: ${one.value}`;
  if (tooltip.trigger === "axis") return plainText(tooltip.formatter([one]));
  if (all[seriesIndex].type !== "heatmap") return plainText(tooltip.formatter(one));
  // A node of a map, with the value of each map there.
  const [x, y] = one.data;
  const parts = [];
  all.forEach((s, index) => {
    const k = s.type === "heatmap" ? s.data.findIndex((d) => d[0] === x && d[1] === y) : -1;
    if (k >= 0) parts.push(plainText(tooltip.formatter(params(index, k))).split("; "));
  });
  return [parts[0][0], ...parts.map((lines) => lines.slice(1).join("; "))].join("; ");
}

// The point a key moves to from {series, item} (indices into pointSeries).
function moved(key, at, points) {
  const {s} = points[at.series];
  const last = s.data.length - 1;
  if (key === "Home") return {...at, item: 0};
  if (key === "End") return {...at, item: last};
  if (s.type === "heatmap") {
    const [x, y] = s.data[at.item];
    const step = {ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, 1], ArrowDown: [0, -1]}[key];
    const k = s.data.findIndex((d) => d[0] === x + step[0] && d[1] === y + step[1]);
    return k >= 0 ? {...at, item: k} : at;
  }
  if (key === "ArrowLeft") return {...at, item: Math.max(0, at.item - 1)};
  if (key === "ArrowRight") return {...at, item: Math.min(last, at.item + 1)};
  const series = Math.min(points.length - 1, Math.max(0, at.series + (key === "ArrowUp" ? 1 : -1)));
  return {series, item: Math.min(at.item, points[series].s.data.length - 1)};
}

const READOUT_KEYS = new Set(["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Home", "End"]);

function takeReadout(holder) {
  const readout = element("p", "readout");
  readout.setAttribute("aria-live", "off");
  readout.textContent = "Hover, tap, or focus the chart and use the arrow keys for its values.";
  holder.after(readout);
  holder.tabIndex = 0;
  holder.setAttribute("aria-describedby", messageId(readout));
  let at = null;
  let echoed = false;  // the tooltip the keys show moves the axis pointer too
  const show = (seriesIndex, dataIndex, said) => {
    const chart = echarts.getInstanceByDom(holder);
    if (!chart || !holder.option) return;
    readout.setAttribute("aria-live", said ? "polite" : "off");
    readout.textContent = readoutText(holder.option, seriesIndex, dataIndex);
    if (said) {
      echoed = true;
      chart.dispatchAction({type: "downplay"});
      chart.dispatchAction({type: "highlight", seriesIndex, dataIndex});
      chart.dispatchAction({type: "showTip", seriesIndex, dataIndex});
      echoed = false;
    }
  };
  // A chart whose tooltip follows the x axis shows it anywhere along the
  // axis, between the marks too: the readout takes the node nearest to it.
  holder.pointedAxis = (event) => {
    if (echoed || !holder.option || holder.option.tooltip?.trigger !== "axis") return;
    const value = event.axesInfo?.find((axis) => axis.axisDim === "x")?.value;
    const points = pointSeries(holder.option);
    if (!Number.isFinite(value) || !points.length) return;
    const {index, s} = points[0];
    let nearest = 0;
    s.data.forEach((d, k) => {
      if (Math.abs(d[0] - value) < Math.abs(s.data[nearest][0] - value)) nearest = k;
    });
    at = {series: 0, item: nearest};
    show(index, nearest, false);
  };
  holder.pointed = (params) => {
    if (params.seriesIndex === undefined || params.dataIndex === undefined || !holder.option) return;
    const points = pointSeries(holder.option);
    const series = points.findIndex(({index}) => index === params.seriesIndex);
    if (series < 0) return;
    at = {series, item: params.dataIndex};
    show(params.seriesIndex, params.dataIndex, false);
  };
  holder.addEventListener("keydown", (event) => {
    if (!READOUT_KEYS.has(event.key) || !holder.option) return;
    const points = pointSeries(holder.option);
    if (!points.length) return;
    event.preventDefault();
    at = at && at.series < points.length && at.item < points[at.series].s.data.length
      ? moved(event.key, at, points)
      : {series: 0, item: event.key === "End" ? -1 : 0};
    if (at.item < 0) at.item = points[at.series].s.data.length - 1;
    show(points[at.series].index, at.item, true);
  });
  holder.addEventListener("blur", () => echarts.getInstanceByDom(holder)?.dispatchAction({type: "hideTip"}));
}

// A chart in holder that follows the window and the colour scheme:
// make(width, ink) gives {option, height, text} (text, where given, is what
// a screen reader is told).  holder.redraw() draws it again where the width
// or the scheme changed; holder.update(make) draws another; holder.drawnWidth()
// is the width it was last drawn at.
export function liveChart(holder, make) {
  let chart = null;
  let drawn = {width: 0, dark: null, version: -1};
  let version = 0;
  holder.redraw = () => {
    const now = {width: Math.floor(holder.clientWidth), dark: darkInk(), version};
    if (!now.width || (now.width === drawn.width && now.dark === drawn.dark && now.version === drawn.version)) return;
    if (chart && now.dark !== drawn.dark) {
      chart.dispose();
      chart = null;
    }
    drawn = now;
    const made = make(now.width, now.dark ? INK.dark : INK.light);
    holder.style.height = `${made.height}px`;
    if (made.text) holder.setAttribute("aria-label", made.text);
    if (!chart) {
      chart = echarts.init(holder, now.dark ? "dark" : null, {renderer: "canvas"});
      for (const type of ["mouseover", "click"]) chart.on(type, (params) => holder.pointed(params));
      chart.on("updateAxisPointer", (event) => holder.pointedAxis?.(event));
    }
    // The tooltip box stays inside the chart, on a phone too.
    if (made.option.tooltip) made.option.tooltip = {...made.option.tooltip, confine: true};
    holder.option = made.option;
    chart.resize({width: now.width, height: made.height});
    chart.setOption(made.option, true);
  };
  holder.update = (next) => {
    make = next;
    version++;
    holder.redraw();
  };
  holder.drawnWidth = () => drawn.width;
  // Drawn afresh: WebKit shows a chart hidden and shown again (a closed
  // <details> opened) blank, its pixels there but not on the screen, until
  // something paints it anew.
  holder.repaint = () => {
    if (!chart || chart.isDisposed() || !holder.option) return;
    chart.clear();
    chart.setOption(holder.option, true);
  };
  takeReadout(holder);
  holder.redraw();
  resizing.observe(holder);
  DARK.addEventListener("change", holder.redraw);
  return holder;
}

// A panel asked for (a level computed, a study) is shown and focused, and
// kept in view while the panels above it are still being drawn (their
// charts come a moment later and push it down, on a phone out of sight),
// until the user scrolls, touches, clicks or types.
let keptInView = null;
const keepingInView = new ResizeObserver(() => {
  if (keptInView?.isConnected) keptInView.scrollIntoView({block: "nearest"});
});
for (const type of ["wheel", "touchstart", "pointerdown", "keydown"]) {
  addEventListener(type, () => { keptInView = null; }, {capture: true, passive: true});
}

export function showAsked(panel) {
  panel.focus();
  keptInView = panel;
  keepingInView.observe(document.getElementById("results"));
  // The forms above grow too, where what they say takes another line.
  keepingInView.observe(document.querySelector(".controls"));
  return panel;
}

// A panel headed by the file's name, in the order the files came.
export function addPanel(name) {
  const panel = element("section", "result");
  panel.dataset.name = name;
  const heading = element("header", "heading");
  const title = element("h2");
  title.append(element("span", "name", cutName(name)), element("span", "what"));
  panel.what = (text) => {
    title.querySelector(".what").before(" · ");
    title.querySelector(".what").textContent = text;
  };
  panel.rename = (newName) => {
    panel.dataset.name = newName;
    title.querySelector(".name").textContent = cutName(newName);
    label(uniqueLabel(panel, newName));
  };
  const label = (text) => {
    remove.title = `Remove ${text}`;
    remove.setAttribute("aria-label", `Remove the panel of ${text}`);
    panel.setAttribute("aria-label", text);
  };
  const remove = element("button", "remove", "×");
  remove.type = "button";
  remove.addEventListener("click", () => removeAsked(panel));
  heading.append(title, remove);
  panel.append(heading);
  label(uniqueLabel(panel, name));
  panel.tabIndex = -1;  // a panel asked for is focused, for a screen reader
  document.getElementById("results").append(panel);
  updateEmpty();
  return panel;
}

// computed: {program, level} of a level computed here, whose panel offers to
// save the very bytes drawn, as the program's Result.txt under a name that
// tells program and level.
export function draw(panel, doc, bytes, computed) {
  if (doc.refusal !== null) throw failure("ResultRefused", doc.refusal);
  const found = findings(doc, computed);
  panel.what(found.what);
  found.lines.forEach(([className, text]) => panel.append(element("p", className, text)));
  panel.caption = () => [["heading", `${cutName(panel.dataset.name)}: ${found.what}`], ...found.lines];
  const canvas = element("div", "chart");
  canvas.setAttribute("role", "img");
  panel.append(canvas);
  liveChart(canvas, (width, ink) => figureAt(found, doc, width, ink));
  const save = element("button", "save", "Save as PNG");
  save.type = "button";
  save.addEventListener("click", () => {
    const width = canvas.drawnWidth() || 800;
    savePicture(panel, figureAt(found, doc, width, INK.light), width);
  });
  panel.append(save);
  if (computed) {
    const saveAs = `${computed.program} level ${computed.level} Result.txt`;
    const saveFile = element("button", "save-file", "Save Result.txt");
    saveFile.type = "button";
    saveFile.title = `Save as “${saveAs}”`;
    saveFile.addEventListener("click", () => saveBytes(bytes, "text/plain", saveAs.replace(/\.txt$/, ""), ".txt"));
    panel.append(saveFile);
  }
  explainPanel(panel, doc, bytes);
}

// What a student can make of a program's refusal of a reply, by the number
// of its report.
const REFUSAL_ADVICE = {
  24: "The reply ended before it gave a level. Type a whole number, such as 3, and press Enter.",
  59: "The reply is not a number. Type a whole number, such as 3 or −2.",
  64: "The reply cannot be read as a whole number from −2147483648 to 2147483647. " +
      "Type one, such as 3.",
  180: "Level 0 has no energy and so no period to run for. Type another level, such as 1.",
};

// A file that cannot be drawn, a reply the program refuses (with its report
// line, told by the name of its class, as it comes from the worker, and a
// plain sentence of what was wrong), or a browser that cannot compute.
function refuse(panel, error) {
  const refused = error.name === "ReplyRefused";
  const plain = refused || ["CannotCompute", "CannotRead", "ResultRefused"].includes(error.name);
  panel.what(refused ? "refused" : error.name === "CannotCompute" ? "not computed" : "not drawn");
  const message = element("p", "error", plain ? error.message : `cannot draw it: ${error.message || error}`);
  panel.append(message);
  const advice = refused && REFUSAL_ADVICE[error.message.match(/\((\d+)\)/)?.[1]];
  if (advice) panel.append(element("p", "advice", advice));
  panel.refusal = [message.textContent, advice].filter(Boolean).join(" ");
  panel.refusalId = messageId(message);
  panel.classList.add("refused");
  if (refused) panel.classList.add("reply-refused");
}

// An element's id, made where it has none (for aria-describedby).
let madeIds = 0;
export function messageId(made) {
  if (!made.id) made.id = `message-${++madeIds}`;
  return made.id;
}

// The fields of a form whose entry the panel refused are marked invalid and
// described by the panel's message, until they change or the panel goes; a
// panel of null unmarks them.
export function markRefused(fields, panel) {
  for (const field of fields) {
    if (panel?.refusalId && panel.isConnected) {
      field.setAttribute("aria-invalid", "true");
      field.setAttribute("aria-describedby", panel.refusalId);
    } else {
      field.removeAttribute("aria-invalid");
      field.removeAttribute("aria-describedby");
    }
  }
}

// The panel, once drawing (a promise) has drawn it or failed, drawn or
// refused, its outcome said (said()) and its data-state "done".
export function settle(panel, drawing, said = () => {}) {
  return drawing.catch((error) => refuse(panel, error))
    .finally(() => {
      said();
      panel.dataset.state = "done";
    });
}

// Draws the bytes of a result file (a Uint8Array, or a promise of one) in a
// new panel headed by name; returns the panel, whose data-state turns
// "done" once it is drawn or refused.
function showResult(name, bytes) {
  const panel = addPanel(name);
  panel.settled = settle(panel, Promise.resolve(bytes).then(async (data) => draw(panel, await computeLevel.analyse(data), data)));
  return panel;
}

// Files chosen or dropped are said once, when all are drawn or refused:
// "2 files drawn", "1 file drawn, 1 not drawn".
const filesText = (count) => `${count} file${count === 1 ? "" : "s"}`;
async function sayFiles(panels) {
  await Promise.all(panels.map((panel) => panel.settled));
  const refused = panels.filter((panel) => panel.classList.contains("refused")).length;
  const drawn = panels.length - refused;
  document.getElementById("files-said").textContent =
    `${filesText(drawn)} drawn` + (refused ? `, ${refused} not drawn` : "");
}

// At most so many files are drawn at once, as a study takes at most so many
// levels; the others are named in words.
const MOST_CHOSEN = 40;

function showFiles(chosen) {
  const files = [...chosen];
  if (files.length > MOST_CHOSEN) {
    const panel = addPanel("files chosen");
    panel.what("not all drawn");
    panel.append(element("p", "error", `Not all drawn: ${files.length} files were chosen, and at most ` +
      `${MOST_CHOSEN} are drawn at once: the first ${MOST_CHOSEN}; choose the other ` +
      `${files.length - MOST_CHOSEN} again.`));
    panel.classList.add("refused");
    panel.dataset.state = "done";
  }
  // Only so much of a file as the engine reads: it says a larger one is far
  // too large.
  const panels = files.slice(0, MOST_CHOSEN).map((file) => {
    const panel = showResult(file.name, file.slice(0, READ_LIMIT + 1).arrayBuffer().then((buffer) => new Uint8Array(buffer)));
    panel.dataset.source = "file";
    return panel;
  });
  if (panels.length) sayFiles(panels);
}

// A file held anywhere over the window can be dropped: the page outlines the
// whole window meanwhile, and the browser never opens the file in its place.
function takeDrops() {
  let held = 0;
  const holding = (on) => document.body.classList.toggle("dragging", on);
  const carriesFiles = (event) => [...(event.dataTransfer?.types || [])].includes("Files");
  document.addEventListener("dragenter", (event) => {
    if (!carriesFiles(event)) return;
    held++;
    holding(true);
  });
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = carriesFiles(event) ? "copy" : "none";
  });
  document.addEventListener("dragleave", (event) => {
    if (!carriesFiles(event)) return;
    held = Math.max(0, held - 1);
    if (!held || event.relatedTarget === null) {
      held = 0;
      holding(false);
    }
  });
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    held = 0;
    holding(false);
    if (event.dataTransfer) showFiles(event.dataTransfer.files);
  });
}

function start() {
  const input = document.getElementById("files");
  input.addEventListener("change", () => {
    showFiles(input.files);
    input.value = "";
  });
  document.getElementById("clear").addEventListener("click", () => {
    document.querySelectorAll("#results .result").forEach(removePanel);
    focusChooser();
  });
  takeDrops();
  updateEmpty();
}

start();
