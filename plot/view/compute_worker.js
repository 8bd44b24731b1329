// The worker that reads result files and computes levels: the analysis
// engine and the programs' own code, compiled to WebAssembly, run off the
// page's main thread.  The page starts it from this text (a Blob URL) and
// sends it first the module, then one request at a time, each naming its
// action:
//
//   {id, action: "load", module: base64, packed}
//                                 compile the module: the programs' module
//                                 (packed: gzipped), or the plain one, the
//                                 engine alone, where the browser cannot run
//                                 the programs' code (no SIMD)
//   {id, action: "analyse", bytes, reply, computed}
//                                 the engine's JSON document of a Result.txt
//                                 (its bytes, at most one beyond the largest
//                                 the engine reads), with the level a user
//                                 typed (reply, or null), or the level it was
//                                 computed for here (computed: true)
//   {id, action: "compute", program, reply}
//                                 program 1 (boxwave_1d) or 2 (boxwave_2d),
//                                 the reply to "Energy level ?" as typed
//   {id, action: "study", program, first, last}
//                                 levels first..last one after the other,
//                                 each answered as it is done with
//                                 {id, progress: {done, of, row}}; the row
//                                 of a level is the study member of its
//                                 document.  Between levels the worker takes
//                                 its messages, so that
//   {action: "cancel", study: id} stops that study before its next level:
//                                 its answer then says {stopped: true}.
//   {id, action: "what_if", query}
//                                 the engine's what-if document of a setting
//                                 (program=1&level=1&steps=900000&…): the
//                                 references of another step count, grid or
//                                 scheme, at any step m of the run
//
// Each request gets one answer, {id, ok: true, ...} with the document's
// text, the bytes of Result.txt (their buffer transferred) and the level
// read from the reply; or {id, ok: false, errorClass, message}.  An action
// of another name is refused (UnknownAction).  Requests are answered in the
// order they came, one after the other, never two at once.
"use strict";

const UNUSED = () => 52;  // ENOSYS: the module's file functions are never called

let exchange = null;  // {exports, view, analysis}
let failed = null;    // why the module did not start
let queue = Promise.resolve();
const cancelled = new Set();

// The module cannot be compiled or started here.
class ModuleError extends Error {}
ModuleError.prototype.name = "ModuleError";
// The program refuses the reply; the message is its report line.
class ReplyRefused extends Error {}
ReplyRefused.prototype.name = "ReplyRefused";
class UnknownAction extends Error {}
UnknownAction.prototype.name = "UnknownAction";

async function load({module, packed}) {
  try {
    await instantiate(module, packed);
  } catch (error) {
    failed = new ModuleError(`the computing code cannot start here: ${error.message}`);
    throw failed;
  }
}

async function moduleBytes(base64, packed) {
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  if (!packed) return bytes;
  // The bytes go through a Response, not a Blob: in WebKit, a worker that a
  // page opened from disk started is refused the reading of any Blob, even
  // one it made itself.
  const unpacked = new Response(bytes).body.pipeThrough(new DecompressionStream("gzip"));
  return new Response(unpacked).arrayBuffer();
}

async function instantiate(base64, packed) {
  const {instance} = await WebAssembly.instantiate(await moduleBytes(base64, packed), {
    wasi_snapshot_preview1: {fd_write: UNUSED, fd_seek: UNUSED, fd_close: UNUSED},
  });
  const exports = instance.exports;
  exports._initialize();
  const view = (address, size) => new Uint8Array(exports.memory.buffer, address, size);
  exchange = {exports,
              view: exports.boxwave_buffer ? view(exports.boxwave_buffer(), exports.boxwave_buffer_size()) : null,
              analysis: view(exports.boxwave_analysis_buffer(), exports.boxwave_analysis_buffer_size())};
  // Level 1 of each program once, its result dropped: the engine starts on
  // quickly made code and compiles the hot functions fully while they run,
  // so the first request finds them ready.
  if (exchange.view) for (const program of [1, 2]) compute({program, reply: "1"});
}

function started() {
  if (!exchange) throw failed || new ModuleError("the computing code did not start");
  return exchange;
}

function compute({program, reply}) {
  const {exports, view} = started();
  if (!view) throw new ModuleError("the programs' code cannot run in this browser");
  const typed = new TextEncoder().encode(reply);
  // A reply longer than the buffer goes to the area of long replies, as
  // the programs read a line of any length.
  let status;
  if (typed.length <= view.length) {
    view.set(typed);
    status = exports.boxwave_compute(program, typed.length);
  } else {
    const area = new Uint8Array(exports.memory.buffer, exports.boxwave_reply_area(), exports.boxwave_reply_area_size());
    if (typed.length > area.length) throw new RangeError(`a reply is read up to ${area.length} bytes`);
    area.set(typed);
    status = exports.boxwave_compute_long(program, typed.length);
  }
  const output = view.slice(0, exports.boxwave_output_length());
  if (status > 0) throw new ReplyRefused(new TextDecoder().decode(output));
  if (status !== 0) throw new RangeError(`no program ${program}`);
  return {bytes: output, level: exports.boxwave_level_read()};
}

function analyse({bytes: whole, reply = null, computed = false}) {
  const {exports, analysis} = started();
  // One byte beyond the largest file the engine reads is enough for it to say so.
  const bytes = whole.subarray(0, exports.boxwave_read_limit() + 1);
  const typed = reply === null ? null : new TextEncoder().encode(reply);
  const room = analysis.length - bytes.length;
  if (typed && typed.length > room) throw new RangeError(`a level is read up to ${room} bytes`);
  analysis.set(bytes);
  if (typed) analysis.set(typed, bytes.length);
  const length = exports.boxwave_analyse(bytes.length, typed ? typed.length : -1, computed ? 1 : 0);
  if (length < 0) throw new RangeError(`a file is read up to ${analysis.length} bytes`);
  const text = new Uint8Array(exports.memory.buffer, exports.boxwave_document(), length);
  return new TextDecoder().decode(text);
}

function whatIf({query}) {
  const {exports, analysis} = started();
  if (typeof exports.boxwave_what_if !== "function") throw new ModuleError("this module has no what-if engine");
  const typed = new TextEncoder().encode(String(query));
  if (typed.length > analysis.length) throw new RangeError(`a setting is read up to ${analysis.length} bytes`);
  analysis.set(typed);
  const length = exports.boxwave_what_if(typed.length);
  if (length < 0) throw new RangeError("the what-if document does not fit the module's buffer");
  return new TextDecoder().decode(new Uint8Array(exports.memory.buffer, exports.boxwave_document(), length));
}

// A task of its own for every message that came meanwhile (a message
// channel, not setTimeout, whose nested calls wait 4 ms).
const messagesTaken = () => new Promise((resolve) => {
  const channel = new MessageChannel();
  channel.port1.onmessage = resolve;
  channel.port2.postMessage(0);
});

async function study({id, program, first, last}) {
  for (let level = first; level <= last; level++) {
    await messagesTaken();
    if (cancelled.delete(id)) return {stopped: true};
    if (program === 1 && level === 0) continue;  // boxwave_1d has no level 0
    const {bytes} = compute({program, reply: String(level)});
    const {study: row} = JSON.parse(analyse({bytes, reply: String(level), computed: true}));
    postMessage({id, progress: {done: level - first + 1, of: last - first + 1, row}});
  }
  cancelled.delete(id);
  return {stopped: false};
}

const ACTIONS = {
  load: async (request) => { await load(request); return {}; },
  analyse: (request) => ({document: analyse(request)}),
  compute: (request) => {
    const {bytes, level} = compute(request);
    return {bytes, level, transfer: [bytes.buffer]};
  },
  study: (request) => study(request),
  what_if: (request) => ({document: whatIf(request)}),
};

async function answer(request) {
  try {
    const act = Object.hasOwn(ACTIONS, request.action) ? ACTIONS[request.action] : null;
    if (!act) throw new UnknownAction(`no action ${JSON.stringify(String(request.action))}`);
    const {transfer = [], ...answered} = await act(request);
    postMessage({id: request.id, ok: true, ...answered}, transfer);
  } catch (error) {
    postMessage({id: request.id, ok: false, errorClass: error.name || "Error",
                 message: error.message || String(error)});
  }
}

onmessage = (event) => {
  if (event.data?.action === "cancel") cancelled.add(event.data.study);
  else queue = queue.then(() => answer(event.data));
};
