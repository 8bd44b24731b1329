// Levels computed in this page by the programs' own code: the worker of
// compute_worker.js (the text of #compute-worker) started from a Blob URL and
// sent the module (#compute-module: gzipped, in base64) at once, so that it
// is compiled before the first request.
//
// computeLevel(program, reply) gives a promise of {bytes, level}: the bytes
// of Result.txt and the level the program read from the reply.
// computeLevel.table(table, program, bytes, level, fraction) gives a promise
// of {text}, a table of compute_worker.js; computeLevel.levelOf(program,
// bytes, candidates) a promise of {level}, the candidate whose run wrote the
// bytes (0: none).  computeLevel.study(program, first, last, onRow) gives
// {done, stop}: done a promise of {stopped}, onRow called with each level's
// row as it comes, stop() ending the study before its next level.  Where this
// browser cannot compute, computeLevel.unavailable says why in words, and
// every request is refused with that text (CannotCompute).
// Each request has its own id and promise; a refusal rejects it with an Error
// named by the worker's class of error (ReplyRefused: the message is the
// program's report line), since classes do not cross to the worker and back.
"use strict";

const PROGRAMS = {boxwave_1d: 1, boxwave_2d: 2};
const failure = (errorClass, message) => Object.assign(new Error(message), {name: errorClass});

// The smallest module that returns a 128-bit vector: valid only where the
// engine has WebAssembly SIMD, which the kernels use.
const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 0x60, 0, 1, 0x7b, 3, 2, 1, 0,
                                   10, 22, 1, 20, 0, 0xfd, 0x0c, ...new Array(16).fill(0), 0x0b]);
const EMPTY_MODULE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]);

// What this browser lacks of what computing needs, in words; empty where it
// can compute.  Compiling a module is also asked of the page's policy, which
// lets it in by 'wasm-unsafe-eval': a browser that does not know that word
// refuses it (the worker inherits the same policy).
function computingLacks() {
  const lacks = [];
  if (typeof Worker !== "function") lacks.push("Web Workers");
  if (typeof DecompressionStream !== "function") lacks.push("DecompressionStream (to unpack the programs' code)");
  if (typeof WebAssembly !== "object") {
    lacks.push("WebAssembly");
    return lacks;
  }
  if (!WebAssembly.validate(SIMD_PROBE)) lacks.push("WebAssembly SIMD");
  try {
    new WebAssembly.Module(EMPTY_MODULE);
  } catch {
    lacks.push("'wasm-unsafe-eval' (leave for this page to compile WebAssembly)");
  }
  return lacks;
}

function startComputing() {
  const lacks = computingLacks();
  if (lacks.length) {
    const refused = failure("CannotCompute",
                            `This browser cannot compute a level: it lacks ${lacks.join(" and ")}. ` +
                            "Computing needs Safari 16.4, Firefox 113 or Chrome 97 or later; " +
                            "drawing a Result.txt still works here.");
    const refuse = () => Promise.reject(refused);
    const study = () => ({done: refuse(), stop: () => {}});
    return Object.assign(refuse, {unavailable: refused.message, table: refuse, levelOf: refuse, study});
  }
  const pending = new Map();
  let lastId = 0;
  let worker;
  try {
    const source = document.getElementById("compute-worker").textContent;
    worker = new Worker(URL.createObjectURL(new Blob([source], {type: "text/javascript"})));
  } catch (error) {
    const refused = failure("ModuleError", `levels cannot be computed here: ${error.message}`);
    const refuse = () => Promise.reject(refused);
    return Object.assign(refuse, {table: refuse, levelOf: refuse, study: () => ({done: refuse(), stop: () => {}})});
  }
  worker.onmessage = ({data}) => {
    const request = pending.get(data.id);
    if ("progress" in data) {
      request.progress?.(data.progress);
      return;
    }
    pending.delete(data.id);
    if (data.ok) request.resolve(data);
    else request.reject(failure(data.errorClass, data.message));
  };
  // The worker itself failed (the console says why): no request of those
  // waiting will be answered.
  worker.onerror = (event) => {
    for (const request of pending.values()) {
      request.reject(failure("WorkerError", `the computing worker failed: ${event.message}`));
    }
    pending.clear();
  };
  const ask = (message, progress) => new Promise((resolve, reject) => {
    const id = ++lastId;
    pending.set(id, {resolve, reject, progress});
    worker.postMessage({id, ...message});
  });
  // A failure to load is the answer to each request after it.
  ask({load: document.getElementById("compute-module").textContent}).catch(() => {});
  return Object.assign((program, reply) => ask({program: PROGRAMS[program], reply}), {
    table: (table, program, bytes, level, fraction) =>
      ask({table, program: PROGRAMS[program], bytes, level, fraction}),
    levelOf: (program, bytes, candidates) => ask({program: PROGRAMS[program], bytes, candidates}),
    study: (program, first, last, onRow) => {
      const id = lastId + 1;
      const done = ask({study: {program: PROGRAMS[program], first, last}}, ({row}) => onRow(row));
      return {done, stop: () => worker.postMessage({cancel: id})};
    },
  });
}

const computeLevel = startComputing();
