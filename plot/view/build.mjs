// Makes the viewer page: page.html with the style, the charting library from
// node_modules (its license notices before it), the page's own code (its ES
// modules bundled from main.js into one script by esbuild, from
// node_modules), the code of its computing worker and the WebAssembly
// modules inlined, and a content security policy that lets in exactly those
// inline scripts and that style, by their SHA-256 hashes.
//
//   node build.mjs NODE_MODULES VERSION MODULE PLAIN_MODULE OUTPUT
import {createHash} from "node:crypto";
import {readFileSync, writeFileSync, renameSync} from "node:fs";
import {gzipSync} from "node:zlib";
import {dirname, join} from "node:path";
import {fileURLToPath, pathToFileURL} from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
// Line ends as the HTML parser leaves them in the page.
const read = (...path) => readFileSync(join(...path), "utf8").replace(/\r\n?/g, "\n");
const [modules, version, wasm, plainWasm, output] = process.argv.slice(2);
if (!output) {
  console.error("usage: node build.mjs NODE_MODULES VERSION MODULE PLAIN_MODULE OUTPUT");
  process.exit(2);
}
// Read with line ends as the HTML parser leaves them in the page (some
// license files have CR LF), so that the hashes below are of the text the
// browser sees.
const fail = (message) => {
  console.error(`build.mjs: ${message}`);
  process.exit(1);
};

// The notices of what the library's file bundles: ECharts with the d3 code it
// embeds, zrender, and tslib's helpers.
const notices = [
  ["Apache ECharts", read(modules, "echarts", "NOTICE") + "\n" + read(modules, "echarts", "LICENSE")],
  ["d3 (parts embedded in Apache ECharts)", read(modules, "echarts", "licenses", "LICENSE-d3")],
  ["ZRender", read(modules, "zrender", "LICENSE")],
  ["tslib", read(modules, "tslib", "LICENSE.txt")],
];
const noticeText = notices.map(([name, text]) => `${name}:\n\n${text.trim()}\n`).join("\n\n");
if (noticeText.includes("*/")) fail("a license notice holds */ and cannot go in a comment");
const echartsVersion = JSON.parse(read(modules, "echarts", "package.json")).version;
const library = `/*! The charting library below, Apache ECharts ${echartsVersion}, ` +
                `and the notices of its license:\n\n${noticeText}*/\n` +
                read(modules, "echarts", "dist", "echarts.min.js");
// The page's modules as one script, run as the last element of the body.
const esbuild = await import(pathToFileURL(join(modules, "esbuild", "lib", "main.js")).href);
const bundled = await esbuild.build({entryPoints: [join(here, "main.js")], bundle: true, format: "iife",
                                      globalName: "boxwaveView", write: false, charset: "utf8", legalComments: "none",
                                      logLevel: "error"});
const code = bundled.outputFiles[0].text.replace(/\r\n?/g, "\n");
const style = read(here, "style.css");
// The worker's code and the module are data blocks of the page (scripts of
// type text/plain, never run by the page): the worker is started from the
// text, and compiles the module in it.
const worker = read(here, "compute_worker.js");
// Gzipped, the module is a quarter of its size: in base64 as it is, it would
// take the page to within some 0.1 MB of its limit.  The worker unpacks it
// with the browser's DecompressionStream.
const module = gzipSync(readFileSync(wasm), {level: 9}).toString("base64");
// The plain module (the engine alone, for a browser that cannot run the
// programs' code) stays as it is: such a browser may lack DecompressionStream.
const plainModule = readFileSync(plainWasm).toString("base64");
for (const [name, text] of [["library", library], ["code", code], ["worker", worker]]) {
  if (/<\/script|<!--/i.test(text)) fail(`the ${name} holds </script or <!-- and would end its script element`);
}

const hash = (text) => `'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`;
// Data URLs: the pictures saved as PNG.  'wasm-unsafe-eval': the worker
// compiles the module (it runs under this same policy); blob: the worker
// itself, started from the page's own text.
const policy = ["default-src 'none'", `script-src ${hash(library)} ${hash(code)} 'wasm-unsafe-eval'`,
                "worker-src blob:", `style-src ${hash(style)}`, "img-src data:", "base-uri 'none'",
                "form-action 'none'"]
  .join("; ");

const fields = {POLICY: policy, STYLE: style, VERSION: version, ECHARTS_VERSION: echartsVersion,
                LIBRARY: library, CODE: code, WORKER: worker, MODULE: module, PLAIN_MODULE: plainModule};
const page = read(here, "page.html").replace(/@([A-Z_]+)@/g, (whole, name) => {
  if (!(name in fields)) fail(`page.html names an unknown field ${whole}`);
  return fields[name];
});
// The page is one file to hand out and open anywhere, as mail or a download.
const LIMIT = 2000000;
if (Buffer.byteLength(page) > LIMIT) fail(`the page is ${Buffer.byteLength(page)} bytes, more than ${LIMIT}`);
writeFileSync(`${output}.part`, page);
renameSync(`${output}.part`, output);
