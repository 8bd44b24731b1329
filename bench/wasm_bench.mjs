// Level 1 of each program in the WebAssembly module of the viewer page,
// under node: from the call with the reply in the buffer to Result.txt's
// bytes there, after one call that lets the engine compile the hot code.
//   node wasm_bench.mjs boxwave.wasm
import fs from 'node:fs';
import process from 'node:process';

const unused = () => 52;
const { instance } = await WebAssembly.instantiate(fs.readFileSync(process.argv[2]), {
  wasi_snapshot_preview1: { fd_write: unused, fd_seek: unused, fd_close: unused },
});
const exports = instance.exports;
exports._initialize();
const view = new Uint8Array(exports.memory.buffer, exports.boxwave_buffer(), exports.boxwave_buffer_size());

for (const [program, what] of [[1, '1D level 1'], [2, '2D level 1']]) {
  const times = [];
  for (let r = 0; r < 8; ++r) {
    view[0] = '1'.charCodeAt(0);
    const start = process.hrtime.bigint();
    if (exports.boxwave_compute(program, 1) !== 0) throw new Error(`${what} refused`);
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  const steady = times.slice(1).sort((a, b) => a - b);
  console.log(`${what.padEnd(11)} simd128 ${steady[3].toFixed(2).padStart(7)} ms (median of 7, node ${process.version}; ` +
              `first call ${times[0].toFixed(2)} ms)`);
}

// The numbers behind a level: every table the page's "Why these numbers"
// asks of the module for a panel, from the file's bytes.  1D level 31 is
// about the longest continuum that is summed (q = 19220 terms a node).
for (const [program, level, tables] of [[1, 1, [1, 2, 4]], [1, 31, [1, 2, 4]], [2, 1, [1, 3]]]) {
  const what = `${program}D level ${level}`;
  const reply = new TextEncoder().encode(String(level));
  view.set(reply);
  exports.boxwave_compute(program, reply.length);
  const file = view.slice(0, exports.boxwave_output_length());
  const times = [];
  for (let r = 0; r < 8; ++r) {
    const start = process.hrtime.bigint();
    for (const table of tables) {
      view.set(file);
      if (exports.boxwave_reference_table(table, program, file.length, level, 1.05000001564622) !== 0) {
        throw new Error(`${what}: table ${table} refused`);
      }
    }
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  const steady = times.slice(1).sort((a, b) => a - b);
  console.log(`${what.padEnd(11)} references ${steady[3].toFixed(2).padStart(7)} ms (median of 7: the tables of a panel)`);
}

// One frame of the time control: one what-if document, the query in the
// engine's buffer, at a step inside the run (the continuum at about the
// most terms a frame allows).
const buffer = new Uint8Array(exports.memory.buffer, exports.boxwave_analysis_buffer(), exports.boxwave_analysis_buffer_size());
for (const [what, query] of [['1D N = 20', 'program=1&level=1&run=1.05&intervals=20&step=45678'],
                             ['1D N = 200', 'program=1&level=1&run=1.05&intervals=200&step=45678'],
                             ['2D N = 10', 'program=2&level=1&intervals=10&step=45678'],
                             ['2D N = 50', 'program=2&level=1&intervals=50&step=45678']]) {
  const bytes = new TextEncoder().encode(query);
  const times = [];
  for (let r = 0; r < 16; ++r) {
    buffer.set(bytes);
    const start = process.hrtime.bigint();
    if (exports.boxwave_what_if(bytes.length) < 0) throw new Error(`${what}: the query does not fit`);
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  const steady = times.slice(1).sort((a, b) => a - b);
  console.log(`what-if ${what.padEnd(10)} ${steady[7].toFixed(2).padStart(7)} ms (median of 15: one frame)`);
}
