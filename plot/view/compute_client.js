// The page's engine: the worker of compute_worker.js (the text of
// #compute-worker) started from a Blob URL and sent a module at once, so
// that it is compiled before the first request.  The module is the
// programs' own (#compute-module: gzipped, in base64), or where this browser
// cannot run their code, the plain one (#plain-module: the analysis engine
// alone, in base64), which still reads and draws a file.  Without Web
// Workers the plain module runs on the page's own thread.
//
// computeLevel(program, reply) gives a promise of {bytes, level}: the bytes
// of Result.txt and the level the program read from the reply.
// computeLevel.analyse(bytes, reply, computed) gives a promise of the
// engine's document of a Result.txt (plot/analysis/document.h), with the
// numbers that are not finite as numbers again.  computeLevel.study(program,
// first, last, onRow) gives {done, stop}: done a promise of {stopped}, onRow
// called with each level's row as it comes, stop() ending the study before
// its next level.  computeLevel.whatIf(query) gives a promise of the
// engine's what-if document of a setting (program=1&level=1&steps=…; a
// setting it refuses gives {refusal}).  Where this browser cannot compute, computeLevel.unavailable
// says why in words, and computing is refused with that text
// (CannotCompute); where it cannot even read a file, computeLevel.unreadable
// says so, and reading is refused with it.
// Each request has its own id and promise; a refusal rejects it with an Error
// named by the worker's class of error (ReplyRefused: the message is the
// program's report line), since classes do not cross to the worker and back.
export const PROGRAMS = {boxwave_1d: 1, boxwave_2d: 2};
export const failure = (errorClass, message) => Object.assign(new Error(message), {name: errorClass});
// The most of a file the engine is given: one byte beyond the largest it
// reads, so that it says a larger one is far too large.
export const READ_LIMIT = 65536;

// The smallest module that returns a 128-bit vector: valid only where the
// engine has WebAssembly SIMD, which the kernels use.
const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 0x60, 0, 1, 0x7b, 3, 2, 1, 0,
                                   10, 22, 1, 20, 0, 0xfd, 0x0c, ...new Array(16).fill(0), 0x0b]);
const EMPTY_MODULE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]);

// What this browser lacks of what computing needs, in words, and whether it
// lacks what reading a file needs too (WebAssembly, and leave to compile it).
// Compiling a module is also asked of the page's policy, which lets it in by
// 'wasm-unsafe-eval': a browser that does not know that word refuses it (the
// worker inherits the same policy).
function computingLacks() {
  const lacks = [];
  let cannotRead = false;
  if (typeof Worker !== "function") lacks.push("Web Workers");
  if (typeof DecompressionStream !== "function") lacks.push("DecompressionStream (to unpack the programs' code)");
  if (typeof WebAssembly !== "object") {
    lacks.push("WebAssembly");
    return {lacks, cannotRead: true};
  }
  if (!WebAssembly.validate(SIMD_PROBE)) lacks.push("WebAssembly SIMD");
  try {
    new WebAssembly.Module(EMPTY_MODULE);
  } catch {
    lacks.push("'wasm-unsafe-eval' (leave for this page to compile WebAssembly)");
    cannotRead = true;
  }
  return {lacks, cannotRead};
}

// The words "NaN", "Infinity" and "-Infinity" of the document as numbers.
const NOT_FINITE = {"NaN": NaN, "Infinity": Infinity, "-Infinity": -Infinity};
const TEXTS = new Set(["refusal", "kind", "program", "summary", "notes", "how", "why", "reply", "summary_level"]);
function withNumbers(value) {
  if (typeof value === "string") return Object.hasOwn(NOT_FINITE, value) ? NOT_FINITE[value] : value;
  if (Array.isArray(value)) return value.map(withNumbers);
  if (value && typeof value === "object") {
    return Object.fromEntries(Object.entries(value).map(([key, item]) => [key, TEXTS.has(key) ? item : withNumbers(item)]));
  }
  return value;
}
const parsedDocument = (text) => withNumbers(JSON.parse(text));

// The plain module on the page's own thread: the same exports the worker
// uses, called in place.
function engineHere(base64) {
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const UNUSED = () => 52;
  const instance = new WebAssembly.Instance(new WebAssembly.Module(bytes), {
    wasi_snapshot_preview1: {fd_write: UNUSED, fd_seek: UNUSED, fd_close: UNUSED},
  });
  const exports = instance.exports;
  exports._initialize();
  const analysis = new Uint8Array(exports.memory.buffer, exports.boxwave_analysis_buffer(),
                                  exports.boxwave_analysis_buffer_size());
  const documentText = (length) =>
    new TextDecoder().decode(new Uint8Array(exports.memory.buffer, exports.boxwave_document(), length));
  const whatIf = (query) => {
    const typed = new TextEncoder().encode(String(query));
    if (typeof exports.boxwave_what_if !== "function") throw failure("ModuleError", "this module has no what-if engine");
    if (typed.length > analysis.length) throw new RangeError(`a setting is read up to ${analysis.length} bytes`);
    analysis.set(typed);
    const length = exports.boxwave_what_if(typed.length);
    if (length < 0) throw new RangeError("the what-if document does not fit the module's buffer");
    return documentText(length);
  };
  return Object.assign((whole, reply = null) => {
    const bytes = whole.subarray(0, exports.boxwave_read_limit() + 1);
    const typed = reply === null ? null : new TextEncoder().encode(reply);
    if (typed && typed.length > analysis.length - bytes.length) {
      throw new RangeError(`a level is read up to ${analysis.length - bytes.length} bytes`);
    }
    analysis.set(bytes);
    if (typed) analysis.set(typed, bytes.length);
    return documentText(exports.boxwave_analyse(bytes.length, typed ? typed.length : -1, 0));
  }, {whatIf});
}

function startComputing() {
  const {lacks, cannotRead} = computingLacks();
  const moduleText = (id) => document.getElementById(id).textContent;
  const unavailable = lacks.length
    ? `This browser cannot compute a level: it lacks ${lacks.join(" and ")}. ` +
      "Computing needs Safari 16.4, Firefox 113 or Chrome 97 or later; " +
      (cannotRead ? "it cannot read a Result.txt either." : "drawing a Result.txt still works here.")
    : "";
  const cannotCompute = failure("CannotCompute", unavailable);
  const refuseComputing = () => Promise.reject(cannotCompute);
  const unreadable = cannotRead ? `This browser cannot read a Result.txt: it lacks ${lacks.at(-1)}.` : "";
  const refuseReading = () => Promise.reject(failure("CannotRead", unreadable));
  const study = () => ({done: refuseComputing(), stop: () => {}});
  if (cannotRead) {
    return Object.assign(refuseComputing, {unavailable, unreadable, analyse: refuseReading, study,
                                           whatIf: refuseReading});
  }
  if (typeof Worker !== "function") {
    let engine = null;
    const analyse = (bytes, reply = null) => new Promise((resolve) => {
      engine ??= engineHere(moduleText("plain-module"));
      resolve(parsedDocument(engine(bytes.subarray(0, READ_LIMIT + 1), reply)));
    });
    const whatIf = (query) => new Promise((resolve) => {
      engine ??= engineHere(moduleText("plain-module"));
      resolve(parsedDocument(engine.whatIf(query)));
    });
    return Object.assign(refuseComputing, {unavailable, analyse, study, whatIf});
  }
  const pending = new Map();
  let lastId = 0;
  let worker;
  try {
    worker = new Worker(URL.createObjectURL(new Blob([moduleText("compute-worker")], {type: "text/javascript"})));
  } catch (error) {
    const refused = failure("ModuleError", `levels cannot be computed here: ${error.message}`);
    const refuse = () => Promise.reject(refused);
    return Object.assign(refuse, {analyse: refuse, whatIf: refuse, study: () => ({done: refuse(), stop: () => {}})});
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
  const ask = (action, message, progress) => new Promise((resolve, reject) => {
    const id = ++lastId;
    pending.set(id, {resolve, reject, progress});
    worker.postMessage({id, action, ...message});
  });
  // A failure to load is the answer to each request after it.
  const module = lacks.length ? {module: moduleText("plain-module"), packed: false}
                              : {module: moduleText("compute-module"), packed: true};
  ask("load", module).catch(() => {});
  const analyse = (bytes, reply = null, computed = false) =>
    ask("analyse", {bytes: bytes.subarray(0, READ_LIMIT + 1), reply, computed})
      .then((answer) => parsedDocument(answer.document));
  const whatIf = (query) => ask("what_if", {query}).then((answer) => parsedDocument(answer.document));
  if (lacks.length) return Object.assign(refuseComputing, {unavailable, analyse, study, whatIf});
  return Object.assign((program, reply) => ask("compute", {program: PROGRAMS[program], reply}), {
    analyse,
    whatIf,
    study: (program, first, last, onRow) => {
      const id = lastId + 1;
      const done = ask("study", {program: PROGRAMS[program], first, last}, ({row}) => onRow(row));
      return {done, stop: () => worker.postMessage({action: "cancel", study: id})};
    },
  });
}

export const computeLevel = startComputing();
