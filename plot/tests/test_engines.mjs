// The viewer page in one browser engine (BOXWAVE_ENGINE: chromium, firefox
// or webkit), opened from disk as a student opens it: its console stays
// clean, a chosen file is drawn, and levels computed in the page are saved as
// the very Result.txt of the native programs, a refused reply with the
// program's own report; in Chromium and Firefox, axe-core finds no
// violation of WCAG's A and AA rules in any state of the page.  The longer
// test of the page (test_view.py) runs in Chromium; this one is the table
// every engine must pass.
//
//   BOXWAVE_ENGINE=webkit BOXWAVE_VIEW_PAGE=... BOXWAVE_1D_BINARY=...
//   BOXWAVE_2D_BINARY=... BOXWAVE_GOLDEN_DIR=... xvfb-run -a node --test test_engines.mjs
import assert from "node:assert/strict";
import {spawnSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {createRequire} from "node:module";
import {pathToFileURL} from "node:url";
import {inflateSync} from "node:zlib";
import {after, before, test} from "node:test";
import {launch} from "./browser_engines.mjs";

const env = (name) => {
  assert.ok(process.env[name], `${name} is not set`);
  return process.env[name];
};
const ENGINE = env("BOXWAVE_ENGINE");
const PAGE = pathToFileURL(path.resolve(env("BOXWAVE_VIEW_PAGE"))).href;
const PROGRAMS = {boxwave_1d: env("BOXWAVE_1D_BINARY"), boxwave_2d: env("BOXWAVE_2D_BINARY")};
const GOLDEN = env("BOXWAVE_GOLDEN_DIR");

// Levels of each program (the limits among them), and replies refused.
const LEVELS = [["boxwave_1d", "1"], ["boxwave_1d", "3"], ["boxwave_1d", "-2147483648"],
                ["boxwave_2d", "2"], ["boxwave_2d", "11"], ["boxwave_2d", " +5 "]];
const REFUSED = [["boxwave_1d", "0"], ["boxwave_2d", "abc"]];

let browser;
before(async () => {
  browser = await launch(ENGINE);
  console.log(`# ${ENGINE}: ${browser.version}`);
});
after(() => browser?.close());

// What the native program makes of the reply as its whole input: the bytes
// of its Result.txt, or the first line of its report.
function native(program, reply) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "boxwave-engines-"));
  try {
    const run = spawnSync(PROGRAMS[program], [], {cwd: dir, input: `${reply}\n`, timeout: 120000});
    const file = path.join(dir, "Result.txt");
    return run.stdout.includes("Result is saved as Result.txt")
      ? {result: fs.readFileSync(file)} : {report: run.stderr.toString("latin1").split("\n")[0]};
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

async function waitFor(body, what, ...args) {
  const deadline = Date.now() + 60000;
  for (;;) {
    const value = await browser.run(body, ...args);
    if (value) return value;
    assert.ok(Date.now() < deadline, `${ENGINE}: waited a minute for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The panels once count of them are there and done: heading, texts by class.
const panelsDone = (count) => waitFor(`
  const panels = [...document.querySelectorAll("#results .result")];
  if (panels.length !== arguments[0] || panels.some((p) => p.dataset.state !== "done")) return null;
  return panels.map((p) => ({heading: p.querySelector("h2").textContent,
    texts: Object.fromEntries(["kind", "level", "error", "advice"].map((c) =>
      [c, [...p.querySelectorAll("p." + c)].map((e) => e.textContent)])),
    saves: !!p.querySelector("button.save-file")}));`, `${count} panels`, count);

test("opened from disk with a clean console, it draws chosen files", async () => {
  await browser.open(PAGE);
  await browser.choose("#files", [path.join(GOLDEN, "boxwave_1d.level1.Result.txt"),
                                  path.join(GOLDEN, "boxwave_2d.level1.Result.txt")]);
  const panels = await panelsDone(2);
  assert.deepEqual(panels.map((p) => p.texts.kind), [["1D sweep, 231 records"], ["2D grid, 121 records"]]);
  assert.deepEqual(panels[1].texts.level, ["level 1, its bytes are those of a run of level 1"]);
  const drawn = await browser.run(`return [...document.querySelectorAll("#results .chart canvas")]
    .filter((c) => c.width > 100).length;`);
  assert.ok(drawn >= 2, `${ENGINE}: ${drawn} charts drawn`);
  assert.deepEqual(await browser.consoleErrors(), []);
});

test("levels computed in the page are the programs' own Result.txt, refusals their report", async () => {
  const asked = [...LEVELS, ...REFUSED];
  const hash = asked.map(([program, reply]) => `${program}=${encodeURIComponent(reply)}`).join("&");
  await browser.open("about:blank");
  await browser.open(`${PAGE}#${hash}`);
  const panels = await panelsDone(asked.length);
  // Each save is caught as the page hands it to the browser: its name and bytes.
  const saved = await browser.run(`
    const saved = [];
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () { saved.push([this.download, this.href]); };
    document.querySelectorAll("#results .result").forEach((p) => p.querySelector("button.save-file")?.click());
    HTMLAnchorElement.prototype.click = click;
    return saved;`);
  const files = saved.map(([name, href]) => [name, Buffer.from(href.split(",")[1], "base64")]);
  assert.equal(files.length, LEVELS.length);
  asked.forEach(([program, reply], k) => {
    const expected = native(program, reply);
    const what = `${ENGINE}: ${program} with the reply ${JSON.stringify(reply)}`;
    if (expected.result) {
      const [name, bytes] = files.shift();
      const level = Number(reply);
      assert.equal(name, `${program} level ${level} Result.txt`, what);
      assert.ok(bytes.equals(expected.result), `${what}: not the program's Result.txt`);
      assert.deepEqual(panels[k].texts.error, [], what);
    } else {
      assert.deepEqual(panels[k].texts.error, [expected.report], what);
      assert.equal(panels[k].texts.advice.length, 1, what);
      assert.equal(panels[k].saves, false, what);
    }
  });
  assert.deepEqual(await browser.consoleErrors(), []);
});

// The colours of a PNG's pixels (8 bits a sample, RGB or RGBA, not
// interlaced, as the engines' screenshots are): how many differ.
function pixelColours(png) {
  assert.equal(png.subarray(1, 4).toString(), "PNG");
  let at = 8;
  let width;
  let height;
  let channels;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.subarray(at + 4, at + 8).toString();
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      [width, height] = [body.readUInt32BE(0), body.readUInt32BE(4)];
      assert.equal(body[8], 8, "8 bits a sample");
      channels = {2: 3, 6: 4}[body[9]];
      assert.ok(channels && body[12] === 0, "RGB or RGBA, not interlaced");
    }
    if (type === "IDAT") data.push(body);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = [];
  let above = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? line[x - channels] : 0;
      const b = above[x];
      const c = x >= channels ? above[x - channels] : 0;
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a
        : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      line[x] = (line[x] + [0, a, b, (a + b) >> 1, paeth][filter]) & 0xff;
    }
    rows.push(line);
    above = line;
  }
  const colours = new Set();
  for (const line of rows) {
    for (let x = 0; x < stride; x += channels) colours.add(line.readUIntBE(x, 3));
  }
  return colours.size;
}

test("a shown explanation's charts are drawn on the screen", async () => {
  await browser.open("about:blank");
  await browser.open(PAGE);
  await browser.choose("#files", [path.join(GOLDEN, "boxwave_1d.level1.Result.txt")]);
  await panelsDone(1);
  await waitFor(`return document.querySelector("details.why")?.dataset.state === "done";`, "the explanation");
  // The time control's chart comes with its first frame from the worker.
  await waitFor(`return document.querySelectorAll("details.why .reference-chart").length === 4;`, "the time control's chart");
  // Closed, then shown again as a click on its summary shows it.
  await browser.run(`document.querySelector("details.why").open = false;`);
  await new Promise((resolve) => setTimeout(resolve, 300));
  await browser.run(`document.querySelector("details.why summary").click();`);
  await new Promise((resolve) => setTimeout(resolve, 300));
  const pictures = await browser.screenshots("details.why .reference-chart");
  assert.equal(pictures.length, 4);  // the run, the norm, the time control's frame and the modes' growth
  // A blank chart is the panel's colour alone; a drawn one has lines, marks
  // and text in many shades.
  pictures.forEach((png, k) => assert.ok(pixelColours(png) > 50, `${ENGINE}: chart ${k + 1} of the explanation is blank`));
});

// The time control and a knob of "Why these numbers" by keys and by touch:
// each moves the explanation through the engine's what-if documents.
test("the time control and a knob answer keys and touch", async () => {
  await browser.open("about:blank");
  await browser.open(`${PAGE}#boxwave_1d=1`);
  await panelsDone(1);
  const said = (pattern, what) => waitFor(`
    const said = document.querySelector(arguments[1])?.textContent ?? "";
    return new RegExp(arguments[0]).test(said) && said;`, `${ENGINE}: ${what}`, pattern, what);
  const control = ".why .time-control";
  await said("^m = 90,000 of 90,000 steps, t = 1.05 T$", `${control} .time-said`);
  await browser.press(`${control} input[type=range]`, ["Home"]);
  await said("^m = 0 of 90,000 steps, t = 0 T$", `${control} .time-said`);
  await browser.tap(`${control} button.time-forward`);
  await said("^m = 450 of 90,000 steps, t = 0.00525 T$", `${control} .time-said`);
  await browser.press(`${control} input[type=range]`, ["End", "ArrowLeft"]);
  await said("^m = 89,550 of 90,000 steps", `${control} .time-said`);
  // The step count by its keys, the scheme by a finger.
  await browser.press(".why .what-if input[name=steps]", ["End"]);
  await said("with M = 9,000,000 steps of forward Euler on N = 20 intervals, the scheme in exact arithmetic gives 3.4",
             ".why p.why-split");
  await said("^Not the programs' setting", ".why .what-if-note");
  await browser.tap(".why .what-if-schemes label:nth-of-type(2)");
  await said("steps of Crank–Nicolson on N = 20 intervals", ".why p.why-split");
  // The address names the setting (a moment later, once the knobs rest).
  await waitFor(`return location.hash === "#boxwave_1d=1&steps=9000000&scheme=crank-nicolson";`, "the setting's address");
  assert.deepEqual(await browser.consoleErrors(), []);
});

// axe-core, as npm ci put it beside puppeteer-core, with the rules of WCAG 2.x
// A and AA and its best practice, over the page's states in one session: no
// violation in either scheme, at a laptop's width and a phone's.
const AXE_TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa", "best-practice"];
const VIEWS = [[1400, false], [1400, true], [390, false], [390, true]];

test("axe-core finds no violation in any state of the page", {skip: ENGINE === "webkit" && "WebKitWebDriver: no colour-scheme emulation"}, async () => {
  const modules = path.resolve(env("BOXWAVE_TEST_NODE_MODULES"));
  const axe = fs.readFileSync(createRequire(path.join(modules, "..", "package.json")).resolve("axe-core/axe.min.js"), "utf8");
  const found = [];
  // Chromium takes each scheme in one session; Firefox one scheme a session.
  let views = ENGINE === "firefox" ? VIEWS.filter(([, dark]) => !dark) : VIEWS;
  const check = async (state) => {
    for (const [width, dark] of views) {
      await browser.view(width, dark);
      assert.equal(await browser.run("return matchMedia('(prefers-color-scheme: dark)').matches;"), dark);
      if (!(await browser.run("return typeof axe !== 'undefined';"))) await browser.inject(axe);
      const violations = await browser.run(`
        return axe.run(document, {runOnly: {type: "tag", values: arguments[0]}, resultTypes: ["violations"]})
          .then((result) => result.violations.map((v) => v.id + ": " + v.nodes.map((n) => n.target.join(" ")).join(", ")));`,
        AXE_TAGS);
      violations.forEach((v) => found.push(`${state}, ${width} px${dark ? ", dark" : ""}: ${v}`));
    }
  };
  await pageStates(check);
  if (ENGINE === "firefox") {
    const light = browser;
    browser = await launch(ENGINE, true);
    views = VIEWS.filter(([, dark]) => dark);
    try {
      await pageStates(check);
    } finally {
      await browser.close();
      browser = light;
    }
  }
  assert.deepEqual(found, []);
  assert.deepEqual(await browser.consoleErrors(), []);
});

// The states of the page that axe-core checks, each by check(state).
async function pageStates(check) {
  await browser.open("about:blank");
  await browser.open(PAGE);
  await check("the empty page");
  await browser.choose("#files", [path.join(GOLDEN, "boxwave_1d.level1.Result.txt"),
                                  path.join(GOLDEN, "boxwave_2d.level1.Result.txt")]);
  await panelsDone(2);
  await check("two files");
  await browser.run(`
    const form = document.getElementById("compute");
    form.elements.program.value = "boxwave_1d";
    form.elements.reply.value = "1";
    form.requestSubmit();`);
  await panelsDone(3);
  await waitFor(`const why = document.querySelector("#results .result:last-child details.why");
                 if (!why || why.dataset.state !== "done") return false;
                 why.open = true;
                 return true;`, "the explanation");
  await check("a computed level, its explanation open");
  // The knobs away from the programs' setting (the note says so) and the
  // time control inside the run, its step said.
  await browser.run(`
    const why = document.querySelector("#results .result:last-child details.why");
    const steps = why.querySelector(".what-if input[name=steps]");
    steps.value = "0";
    steps.dispatchEvent(new Event("change"));
    const scrub = why.querySelector(".time-control input[type=range]");
    scrub.value = "100";
    scrub.dispatchEvent(new Event("input"));`);
  await waitFor(`const why = document.querySelector("#results .result:last-child details.why");
                 return !why.querySelector(".what-if-note").hidden &&
                        why.querySelector(".time-said").textContent.startsWith("m = 4,500 of 9,000");`,
                "the knobs moved and the time control inside the run");
  await check("the knobs moved and the time control inside the run");
  await browser.run(`
    const form = document.getElementById("compute");
    form.elements.reply.value = "0";
    form.requestSubmit();
    const study = document.getElementById("study");
    study.elements.first.value = "5";
    study.elements.last.value = "1";
    study.requestSubmit();`);
  await panelsDone(5);
  await check("refusals");
  await browser.run(`
    const study = document.getElementById("study");
    study.elements.first.value = "1";
    study.elements.last.value = "1000";
    study.requestSubmit();`);
  await waitFor(`return !!document.querySelector("#results .result:last-child button.study-stop");`, "a study under way");
  await check("during a study");
  await browser.run(`document.querySelector("#results .result:last-child button.study-stop").click();`);
  await panelsDone(6);
  await check("after a study");
}
