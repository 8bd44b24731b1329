// The worker that computes levels: the programs' own code, compiled to
// WebAssembly, run off the page's main thread.  The page starts it from this
// text (a Blob URL) and sends it first the module, gzipped and in base64,
// then one request at a time:
//
//   {id, load: base64}            compile the module
//   {id, program, reply}          program 1 (boxwave_1d) or 2 (boxwave_2d),
//                                 the reply to "Energy level ?" as typed
//   {id, table, program, bytes, level, fraction}
//                                 the numbers behind a result as CSV text:
//                                 table 1 the records, 2 the 1D runs' norms,
//                                 3 the 2D grid's ratios (all of the bytes of
//                                 a Result.txt), 4 the modes of the 1D run
//                                 to t = fraction·T
//   {id, program, bytes, candidates}
//                                 the first of the candidate levels whose
//                                 run writes these very bytes, or 0
//   {id, study: {program, first, last}}
//                                 levels first..last one after the other,
//                                 each answered as it is done with
//                                 {id, progress: {done, of, row}}; the row
//                                 of a level is what its study chart draws
//                                 (studyRow below).  Between levels the
//                                 worker takes its messages, so that
//   {cancel: id}                  stops that study before its next level:
//                                 its answer then says {stopped: true}.
//
// Each request gets one answer, {id, ok: true, ...} with the bytes of
// Result.txt (their buffer transferred) and the level read from the reply,
// the text of a table, or the level found; or {id, ok: false, errorClass,
// message}.  Requests are answered in the order they came, one after the
// other, never two at once.
"use strict";

const UNUSED = () => 52;  // ENOSYS: the module's file functions are never called

let exchange = null;  // {exports, view}
let failed = null;    // why the module did not start
let queue = Promise.resolve();
const cancelled = new Set();

// The module cannot be compiled or started here.
class ModuleError extends Error {}
ModuleError.prototype.name = "ModuleError";
// The program refuses the reply; the message is its report line.
class ReplyRefused extends Error {}
ReplyRefused.prototype.name = "ReplyRefused";

async function load(base64) {
  try {
    await instantiate(base64);
  } catch (error) {
    failed = new ModuleError(`the computing code cannot start here: ${error.message}`);
    throw failed;
  }
}

async function instantiate(base64) {
  const gzipped = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  // The bytes go through a Response, not a Blob: in WebKit, a worker that a
  // page opened from disk started is refused the reading of any Blob, even
  // one it made itself.
  const unpacked = new Response(gzipped).body.pipeThrough(new DecompressionStream("gzip"));
  const bytes = await new Response(unpacked).arrayBuffer();
  const {instance} = await WebAssembly.instantiate(bytes, {
    wasi_snapshot_preview1: {fd_write: UNUSED, fd_seek: UNUSED, fd_close: UNUSED},
  });
  const exports = instance.exports;
  exports._initialize();
  exchange = {exports, view: new Uint8Array(exports.memory.buffer, exports.boxwave_buffer(),
                                            exports.boxwave_buffer_size())};
  // Level 1 of each program once, its result dropped: the engine starts on
  // quickly made code and compiles the hot functions fully while they run,
  // so the first request finds them ready.
  for (const program of [1, 2]) compute(program, "1");
}

function compute(program, reply) {
  if (!exchange) throw failed || new ModuleError("the computing code did not start");
  const {exports, view} = exchange;
  const typed = new TextEncoder().encode(reply);
  if (typed.length > view.length) throw new RangeError(`a reply is read up to ${view.length} bytes`);
  view.set(typed);
  const status = exports.boxwave_compute(program, typed.length);
  const output = view.slice(0, exports.boxwave_output_length());
  if (status > 0) throw new ReplyRefused(new TextDecoder().decode(output));
  if (status !== 0) throw new RangeError(`no program ${program}`);
  return {bytes: output, level: exports.boxwave_level_read()};
}

function table({table: kind, program, bytes, level, fraction}) {
  if (!exchange) throw failed || new ModuleError("the computing code did not start");
  const {exports, view} = exchange;
  if (bytes.length > view.length) throw new RangeError(`a file is read up to ${view.length} bytes`);
  view.set(bytes);
  if (exports.boxwave_reference_table(kind, program, bytes.length, level, fraction || 0) !== 0) {
    throw new RangeError("no such table of these records");
  }
  return new TextDecoder().decode(view.subarray(0, exports.boxwave_output_length()));
}

function sameBytes(a, b) {
  return a.length === b.length && a.every((byte, k) => byte === b[k]);
}

function levelOf({program, bytes, candidates}) {
  return candidates.find((level) => sameBytes(compute(program, String(level)).bytes, bytes)) || 0;
}

const csvRow = (text) => {
  const [header, values] = text.trimEnd().split("\n").map((line) => line.split(","));
  return Object.fromEntries(header.map((name, k) => [name, values[k] === "" ? null : Number(values[k])]));
};

// What a study draws of a level: 1D, the norm of the run to 1.05 T in the
// file and of the explicit steps in exact arithmetic (frozen: single
// precision left the interior at 1, the norm at 0.95); 2D, the file's mean
// Re ψ/ψ₀ over the nodes where ψ₀ is not 0 and Re(G^M) (zero: the start is 0
// at every node; frozen: every ratio 1, to the file's rounding).
// Re ψ/ψ₀ this near 1 is the start itself (the ratio is taken with ψ₀ in
// double precision, the file holds it rounded to single: 2⁻²⁴ apart).
const FROZEN = 3e-7;

function studyRow(program, level) {
  const {bytes} = compute(program, String(level));
  if (program === 1) {
    const rows = table({table: 2, program, bytes, level}).trimEnd().split("\n");
    const last = csvRow(`${rows[0]}\n${rows[rows.length - 1]}`);
    return {level, measured: last.file_norm, predicted: last.euler_norm, frozen: last.file_norm === 0.95};
  }
  const grid = csvRow(table({table: 3, program, bytes, level}));
  return {level, measured: grid.file_ratio_mean, predicted: grid.euler_ratio, zero: grid.file_ratio_mean === null,
          frozen: grid.file_ratio_mean !== null && Math.abs(grid.file_ratio_low - 1) < FROZEN &&
                  Math.abs(grid.file_ratio_high - 1) < FROZEN};
}

// A task of its own for every message that came meanwhile (a message
// channel, not setTimeout, whose nested calls wait 4 ms).
const messagesTaken = () => new Promise((resolve) => {
  const channel = new MessageChannel();
  channel.port1.onmessage = resolve;
  channel.port2.postMessage(0);
});

async function study({id, study: {program, first, last}}) {
  for (let level = first; level <= last; level++) {
    await messagesTaken();
    if (cancelled.delete(id)) return {stopped: true};
    if (program === 1 && level === 0) continue;  // boxwave_1d has no level 0
    postMessage({id, progress: {done: level - first + 1, of: last - first + 1, row: studyRow(program, level)}});
  }
  cancelled.delete(id);
  return {stopped: false};
}

async function answer(request) {
  try {
    if ("load" in request) {
      await load(request.load);
      postMessage({id: request.id, ok: true});
    } else if ("table" in request) {
      postMessage({id: request.id, ok: true, text: table(request)});
    } else if ("study" in request) {
      postMessage({id: request.id, ok: true, ...(await study(request))});
    } else if ("candidates" in request) {
      postMessage({id: request.id, ok: true, level: levelOf(request)});
    } else {
      const {bytes, level} = compute(request.program, request.reply);
      postMessage({id: request.id, ok: true, bytes, level}, [bytes.buffer]);
    }
  } catch (error) {
    postMessage({id: request.id, ok: false, errorClass: error.name || "Error",
                 message: error.message || String(error)});
  }
}

onmessage = (event) => {
  if ("cancel" in event.data) cancelled.add(event.data.cancel);
  else queue = queue.then(() => answer(event.data));
};
