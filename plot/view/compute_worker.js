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

async function answer(request) {
  try {
    if ("load" in request) {
      await load(request.load);
      postMessage({id: request.id, ok: true});
    } else if ("table" in request) {
      postMessage({id: request.id, ok: true, text: table(request)});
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
  queue = queue.then(() => answer(event.data));
};
