// The page's worker under node, with the module the page carries: its
// protocol of named actions, which refuses any other name, and its engine's
// documents, held to the engine's table of cases (plot/analysis/cases.json)
// as boxwave-plot is.  cases.py makes the files.
//
//   node --test test_worker.mjs   (BOXWAVE_WASM_MODULE, BOXWAVE_WASM_PLAIN_MODULE, BOXWAVE_PYTHON,
//                                  BOXWAVE_1D_BINARY, BOXWAVE_2D_BINARY, BOXWAVE_GOLDEN_DIR,
//                                  BOXWAVE_REFERENCES_BINARY)
import assert from "node:assert/strict";
import {spawnSync} from "node:child_process";
import {mkdtempSync, readFileSync, rmSync} from "node:fs";
import {tmpdir} from "node:os";
import {dirname, join} from "node:path";
import {test} from "node:test";
import {fileURLToPath} from "node:url";
import {gzipSync} from "node:zlib";
import vm from "node:vm";

const here = dirname(fileURLToPath(import.meta.url));

// The worker's script in a context of its own, as a worker runs it: its
// answers come back through postMessage.
function startWorker() {
  const answers = new Map();
  const context = vm.createContext({
    atob, TextEncoder, TextDecoder, Response, DecompressionStream, WebAssembly, MessageChannel, JSON,
    postMessage: (message) => {
      if (!("progress" in message)) answers.get(message.id)(message);
    },
  });
  vm.runInContext(readFileSync(join(here, "..", "view", "compute_worker.js"), "utf8"), context);
  let lastId = 0;
  return (request) => new Promise((resolve) => {
    const id = ++lastId;
    answers.set(id, resolve);
    context.onmessage({data: {id, ...request}});
  });
}

async function loaded(plain) {
  const ask = startWorker();
  const file = readFileSync(plain ? process.env.BOXWAVE_WASM_PLAIN_MODULE : process.env.BOXWAVE_WASM_MODULE);
  const module = (plain ? file : gzipSync(file)).toString("base64");
  const answer = await ask({action: "load", module, packed: !plain});
  assert.equal(answer.ok, true, answer.message);
  return ask;
}

test("actions of other names are refused in words", async () => {
  const ask = await loaded(false);
  for (const action of ["__proto__", "toString", "constructor", "hasOwnProperty", undefined, "table"]) {
    const answer = await ask({action});
    assert.equal(answer.ok, false, String(action));
    assert.equal(answer.errorClass, "UnknownAction");
    assert.equal(answer.message, `no action ${JSON.stringify(String(action))}`);
  }
});

function caseFiles(directory) {
  const python = process.env.BOXWAVE_PYTHON || "python3";
  const made = spawnSync(python, ["-B", "-c", `
import json, sys
sys.path.insert(0, ${JSON.stringify(here)})
import cases
from pathlib import Path
out = []
for index, case in enumerate(cases.engine_table()):
    path = cases.write(case, Path(sys.argv[1]), f"case{index:02d}.txt")
    out.append({**case, "path": str(path)})
print(json.dumps(out))`, directory], {encoding: "utf8"});
  assert.equal(made.status, 0, made.stderr);
  return JSON.parse(made.stdout);
}

// The numbers of two documents of one file: the same, each to within a few
// ulps (the browser's and the system's sin, cos and exp differ by one for a
// few per cent of arguments), or of the values a difference of the split is
// taken of (those of a file are 1e-2 and more where they are not 0).
function sameNumbers(ours, theirs, where) {
  if (typeof ours === "number" && typeof theirs === "number") {
    assert.ok(ours === theirs ||
              Math.abs(ours - theirs) <= 2e-9 * Math.max(Math.abs(ours), Math.abs(theirs)) + 1e-14,
              `${where}: ${ours} and ${theirs}`);
  } else if (ours && typeof ours === "object") {
    assert.deepEqual(Object.keys(ours), Object.keys(theirs), where);
    for (const key of Object.keys(ours)) sameNumbers(ours[key], theirs[key], `${where}.${key}`);
  } else {
    assert.equal(ours, theirs, where);
  }
}

function nativeDocument(row) {
  const args = ["analyse", ...("given" in row ? ["--level", row.given] : []), row.path];
  const done = spawnSync(process.env.BOXWAVE_REFERENCES_BINARY, args, {encoding: "utf8"});
  assert.equal(done.status, 0, done.stderr);
  return JSON.parse(done.stdout);
}

test("each case of the engine's table, as the engine answers it", async (t) => {
  const directory = mkdtempSync(join(tmpdir(), "boxwave-worker-"));
  t.after(() => rmSync(directory, {recursive: true, force: true}));
  const ask = await loaded(false);
  for (const row of caseFiles(directory)) {
    await t.test(row.name, async () => {
      const answer = await ask({action: "analyse", bytes: new Uint8Array(readFileSync(row.path)),
                                reply: row.given ?? null});
      assert.equal(answer.ok, true, answer.message);
      const doc = JSON.parse(answer.document);
      if ("refusal" in row) {
        assert.equal(doc.refusal, row.refusal);
        return;
      }
      assert.equal(doc.refusal, null);
      assert.deepEqual([doc.kind, doc.records, doc.notes], [row.kind, row.records, row.notes ?? []]);
      assert.equal(doc.level.n, row.level);
      assert.equal(row.level === null ? doc.level.why : doc.level.how, row.level === null ? row.why : row.how);
      if ("given" in row) {
        assert.equal(doc.given.n, row.given_n);
        assert.equal(row.given_n === null ? doc.given.refusal : doc.given.how,
                     row.given_n === null ? row.given_refusal : row.given_how);
      }
      // The page's numbers are boxwave-plot's: the native engine's document.
      sameNumbers(doc, nativeDocument(row), "document");
    });
  }
});

test("the plain module reads and draws without the programs' runs", async () => {
  const ask = await loaded(true);
  const golden = new Uint8Array(readFileSync(join(process.env.BOXWAVE_GOLDEN_DIR, "boxwave_1d.level1.Result.txt")));
  const doc = JSON.parse((await ask({action: "analyse", bytes: golden, reply: null})).document);
  assert.equal(doc.level.how, "found in the densities");
  assert.equal(doc.references.records.file.length, 231);
  const computed = await ask({action: "compute", program: 1, reply: "1"});
  assert.deepEqual([computed.ok, computed.errorClass], [false, "ModuleError"]);
});

// Settings of the what-if action: the programs' own, each knob moved (the
// issue's figures of level 1 among them), a step m inside the run, 2D, and
// settings the engine refuses.
const WHAT_IF = [
  "program=1&level=1",
  "program=1&level=1&steps=900000", "program=1&level=1&steps=9000", "program=1&level=1&intervals=40",
  "program=1&level=1&scheme=crank-nicolson", "program=1&level=1&scheme=exact&run=0.55",
  "program=1&level=-7&run=0.35&steps=12345&intervals=64&step=1", "program=1&level=1&step=0",
  "program=2&level=1", "program=2&level=3&intervals=37&scheme=crank-nicolson&step=4000", "program=2&level=1&intervals=50",
  "program=1&level=1&steps=0", "program=1&level=0", "program=3&level=1", "program=1&level=1&colour=red",
  "program=1&level=1&intervals=21",
  // Beyond the largest double, the sizes as their logs.
  "program=1&level=1&intervals=200", "program=1&level=1&steps=9000&intervals=100",
];

test("the what-if action answers each setting as boxwave-references what-if does", async (t) => {
  for (const plain of [false, true]) {
    const ask = await loaded(plain);
    for (const query of WHAT_IF) {
      await t.test(`${plain ? "plain" : "programs'"} module: ${query}`, async () => {
        const answer = await ask({action: "what_if", query});
        assert.equal(answer.ok, true, answer.message);
        const done = spawnSync(process.env.BOXWAVE_REFERENCES_BINARY, ["what-if", query], {encoding: "utf8"});
        const theirs = JSON.parse(done.stdout);
        assert.equal(done.status, theirs.refusal === null ? 0 : 1, done.stderr);
        sameNumbers(JSON.parse(answer.document), theirs, query);
      });
    }
  }
  // The issue's figures at x = 0.5 of level 1's last run.
  const ask = await loaded(false);
  const middle = async (query) => JSON.parse((await ask({action: "what_if", query: `program=1&level=1&${query}`}))
    .document).middle.scheme;
  assert.equal(Number((await middle("steps=90000")).toPrecision(6)), 231.905);
  for (const [query, figure] of [["steps=900000", 3.70], ["steps=9000", 8.4e49], ["intervals=40", 4.5e82],
                                 ["scheme=crank-nicolson", 3.41]]) {
    assert.equal(Number((await middle(query)).toPrecision(2 + (figure < 10))), figure, query);
  }
});
