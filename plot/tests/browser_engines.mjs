// The three browser engines that the viewer page is tested in, each behind
// the same few calls: Chromium (Chrome, Edge) and Firefox through
// puppeteer-core, over the DevTools protocol and WebDriver BiDi; WebKit
// (Safari) as WebKitGTK's MiniBrowser through WebKitWebDriver, over plain
// WebDriver.  Every browser is the one Debian installs; none is downloaded.
//
//   const browser = await launch("webkit");
//   await browser.open(url);
//   await browser.run("return document.title;");     // a script's body
//   await browser.choose("#files", [path]);
//   await browser.press("input[type=range]", ["Home", "ArrowRight"]);   // keys to the focused element
//   await browser.tap("button.play");   // a finger's tap on the element's middle
//   await browser.consoleErrors();   // the page's errors and warnings since the
//                                    // last call (WebKit: of the last address
//                                    // opened, opened afresh)
//   await browser.close();
import assert from "node:assert/strict";
import {spawn} from "node:child_process";
import {once} from "node:events";
import fs from "node:fs";
import {createRequire} from "node:module";
import net from "node:net";
import path from "node:path";

// Each program as set (BOXWAVE_CHROMIUM, BOXWAVE_FIREFOX,
// BOXWAVE_WEBKIT_DRIVER, BOXWAVE_MINIBROWSER), else found on the PATH, else
// where Debian puts it.
function program(setting, names, debian) {
  if (process.env[setting]) return process.env[setting];
  for (const name of names) {
    for (const dir of (process.env.PATH || "").split(path.delimiter).filter(Boolean)) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {}
    }
  }
  return debian;
}
const CHROMIUM = program("BOXWAVE_CHROMIUM", ["chromium"], "/usr/bin/chromium");
const FIREFOX = program("BOXWAVE_FIREFOX", ["firefox-esr", "firefox"], "/usr/bin/firefox-esr");
const WEBKIT_DRIVER = program("BOXWAVE_WEBKIT_DRIVER", ["WebKitWebDriver"], "/usr/bin/WebKitWebDriver");
const MINIBROWSER = program("BOXWAVE_MINIBROWSER", [],
                            `/usr/lib/${process.arch === "arm64" ? "aarch64" : "x86_64"}-linux-gnu/webkit2gtk-4.1/MiniBrowser`);
// No calls home on a machine that may have no network; Chromium will not
// start as root with its sandbox, so only there is the sandbox turned off.
const CHROMIUM_FLAGS = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                        "--disable-component-update", "--disable-sync",
                        ...(process.getuid?.() === 0 ? ["--no-sandbox"] : [])];

export const ENGINES = {chromium: CHROMIUM, firefox: FIREFOX, webkit: MINIBROWSER};

// A script's body run in the page as a function of args: through the
// protocol, so that the page's own policy (no eval) does not refuse it.
const asCall = (body, args) => `(function () { ${body} }).apply(null, ${JSON.stringify(args)})`;

// puppeteer-core as npm ci put it in the build (BOXWAVE_TEST_NODE_MODULES),
// at the version that plot/tests/package-lock.json pins.
function puppeteerCore() {
  const modules = process.env.BOXWAVE_TEST_NODE_MODULES;
  if (!modules) throw new Error("BOXWAVE_TEST_NODE_MODULES names no node_modules with puppeteer-core");
  return createRequire(path.join(path.resolve(modules), "..", "package.json"))("puppeteer-core");
}

// dark: Firefox's colour scheme, which it takes at launch (puppeteer emulates
// a scheme over CDP alone); Chromium's is set by view().
async function launchPuppeteer(engine, dark = false) {
  const puppeteer = puppeteerCore();
  const browser = await puppeteer.launch(engine === "firefox"
    ? {browser: "firefox", executablePath: FIREFOX, headless: true,
       extraPrefsFirefox: {"layout.css.prefers-color-scheme.content-override": dark ? 0 : 1}}
    : {browser: "chrome", executablePath: CHROMIUM, headless: true, args: CHROMIUM_FLAGS});
  const page = await browser.newPage();
  const errors = [];
  page.on("console", (message) => {
    if (["error", "warn", "warning", "assert"].includes(message.type())) errors.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(String(error.message || error)));
  return {
    version: await browser.version(),
    open: (url) => page.goto(url),
    run: (body, ...args) => page.evaluate(asCall(body, args)),
    choose: async (selector, paths) => (await page.$(selector)).uploadFile(...paths),
    press: async (selector, keys) => {
      await page.focus(selector);
      for (const key of keys) await page.keyboard.press(key);
    },
    tap: async (selector) => {
      const found = await page.$(selector);
      await found.scrollIntoView();
      const box = await found.boundingBox();
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    },
    consoleErrors: async () => errors.splice(0),
    // The window's width and colour scheme; a script run at the page's top
    // level (as a library is, outside the page's policy).
    view: async (width, scheme) => {
      await page.setViewport({width, height: 900});
      if (engine === "firefox") assert.equal(scheme, dark, "Firefox keeps the scheme it was launched with");
      else await page.emulateMediaFeatures([{name: "prefers-color-scheme", value: scheme ? "dark" : "light"}]);
    },
    inject: (source) => page.evaluate(source),
    screenshots: async (selector) => Promise.all((await page.$$(selector))
      .map(async (one) => Buffer.from(await one.screenshot({type: "png"})))),
    close: () => browser.close(),
  };
}

async function freePort() {
  const server = net.createServer().listen(0, "127.0.0.1");
  await once(server, "listening");
  const {port} = server.address();
  server.close();
  return port;
}

// WebKitWebDriver, on a display of its own (Xvfb, as xvfb-run gives the
// test), started for this browser and ended with it.
async function launchWebKit() {
  const port = await freePort();
  const driver = spawn(WEBKIT_DRIVER, [`--port=${port}`], {stdio: ["ignore", "ignore", "pipe"]});
  let said = "";
  driver.stderr.on("data", (data) => { said += data; });
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const response = await fetch(base + path, {method, headers: {"content-type": "application/json"},
                                               body: body && JSON.stringify(body)});
    const {value} = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${value?.error}: ${value?.message}`);
    return value;
  };
  for (let tries = 0; ; tries++) {
    try {
      await call("GET", "/status");
      break;
    } catch (error) {
      if (tries > 100 || driver.exitCode !== null) throw new Error(`WebKitWebDriver did not start: ${said}`);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  const {sessionId, capabilities} = await call("POST", "/session", {capabilities: {alwaysMatch: {
    "webkitgtk:browserOptions": {binary: MINIBROWSER, args: ["--automation"]}}}});
  const session = `/session/${sessionId}`;
  const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";
  let opened = null;
  return {
    version: `MiniBrowser (WebKitGTK) ${capabilities.browserVersion}`,
    open: (url) => {
      opened = url;
      return call("POST", `${session}/url`, {url});
    },
    run: (body, ...args) => call("POST", `${session}/execute/sync`, {script: body, args}),
    choose: async (selector, paths) => {
      const found = await call("POST", `${session}/element`, {using: "css selector", value: selector});
      await call("POST", `${session}/element/${found[ELEMENT]}/value`, {text: paths.join("\n")});
    },
    press: async (selector, keys) => {
      await call("POST", `${session}/execute/sync`, {script: "document.querySelector(arguments[0]).focus();",
                                                     args: [selector]});
      const actions = keys.flatMap((key) => [{type: "keyDown", value: WEBDRIVER_KEYS[key] ?? key},
                                             {type: "keyUp", value: WEBDRIVER_KEYS[key] ?? key}]);
      await call("POST", `${session}/actions`, {actions: [{type: "key", id: "keys", actions}]});
      await call("DELETE", `${session}/actions`);
    },
    tap: async (selector) => {
      const found = await call("POST", `${session}/element`, {using: "css selector", value: selector});
      await call("POST", `${session}/execute/sync`, {script: "arguments[0].scrollIntoView({block: 'center'});",
                                                     args: [found]});
      await call("POST", `${session}/actions`, {actions: [{type: "pointer", id: "finger",
        parameters: {pointerType: "touch"}, actions: [
          {type: "pointerMove", origin: found, x: 0, y: 0}, {type: "pointerDown", button: 0},
          {type: "pointerUp", button: 0}]}]});
      await call("DELETE", `${session}/actions`);
    },
    consoleErrors: () => (opened ? webKitConsoleErrors(opened) : []),
    // The picture of the elements that match selector, as the screen shows
    // them: PNG bytes each.
    screenshots: async (selector) => {
      const found = await call("POST", `${session}/elements`, {using: "css selector", value: selector});
      const pictures = [];
      for (const one of found) {
        // WebKitWebDriver shows black for what lies outside the window.
        await call("POST", `${session}/execute/sync`, {script: "arguments[0].scrollIntoView({block: 'center'});",
                                                       args: [one]});
        await new Promise((resolve) => setTimeout(resolve, 300));
        pictures.push(Buffer.from(await call("GET", `${session}/element/${one[ELEMENT]}/screenshot`), "base64"));
      }
      return pictures;
    },
    close: async () => {
      await call("DELETE", session).catch(() => {});
      driver.kill();
    },
  };
}

// The keys of WebDriver's actions by their names in puppeteer.
const WEBDRIVER_KEYS = {Home: "\uE011", End: "\uE010", ArrowLeft: "\uE012", ArrowUp: "\uE013", ArrowRight: "\uE014",
                        ArrowDown: "\uE015", Enter: "\uE007", Space: " "};

// WebDriver gives no console of WebKit, and MiniBrowser writes it only for
// the pages it opens itself: the address last opened is opened once more,
// outside automation, with its console written out, for as long as loading
// the page and computing the levels that the address names take.
async function webKitConsoleErrors(url) {
  const browser = spawn(MINIBROWSER, ["--enable-write-console-messages-to-stdout=true", url],
                        {stdio: ["ignore", "pipe", "ignore"]});
  let out = "";
  browser.stdout.on("data", (data) => { out += data; });
  await new Promise((resolve) => setTimeout(resolve, 6000));
  browser.kill();
  await once(browser, "exit");
  return out.split("\n").filter((line) => /CONSOLE (JS )?(ERROR|WARN)/.test(line));
}

export async function launch(engine, dark = false) {
  if (!(engine in ENGINES)) throw new Error(`no engine ${engine} (${Object.keys(ENGINES).join(", ")})`);
  return engine === "webkit" ? launchWebKit() : launchPuppeteer(engine, dark);
}
