// The WebAssembly module of the viewer page against the native programs of
// the same build: for every reply, the module gives the bytes of the
// Result.txt that the program writes when that reply is the line it reads,
// or refuses it with the first line of the program's report.
//   BOXWAVE_WASM_MODULE=boxwave.wasm BOXWAVE_1D_BINARY=... BOXWAVE_2D_BINARY=...
//   BOXWAVE_GOLDEN_DIR=tests/golden node --test module_test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';
import { test } from 'node:test';

const env = (name) => {
  const value = process.env[name];
  assert.ok(value, `${name} is not set`);
  return value;
};
const programs = { 1: path.resolve(env('BOXWAVE_1D_BINARY')), 2: path.resolve(env('BOXWAVE_2D_BINARY')) };
const names = { 1: 'boxwave_1d', 2: 'boxwave_2d' };

// The module as the page uses it: one instance, one view of its buffer.
// Its only imports are three file functions of WASI that only a message of
// the C library about an unsupported format would call.
const bytes = fs.readFileSync(env('BOXWAVE_WASM_MODULE'));
const compiled = new WebAssembly.Module(bytes);
const unused = () => 52;  // ENOSYS
const { exports } = new WebAssembly.Instance(compiled, {
  wasi_snapshot_preview1: { fd_write: unused, fd_seek: unused, fd_close: unused },
});
exports._initialize();
const view = new Uint8Array(exports.memory.buffer, exports.boxwave_buffer(), exports.boxwave_buffer_size());

function compute(program, reply) {
  const typed = Buffer.from(reply, 'latin1');
  view.set(typed);
  const status = exports.boxwave_compute(program, typed.length);
  return { status, output: Buffer.from(view.subarray(0, exports.boxwave_output_length())) };
}

// The native program with `reply` and a line feed as its whole input.  The
// final read then meets the end of input, after Result.txt is complete.
function native(program, reply) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'boxwave-wasm-'));
  try {
    const run = spawnSync(programs[program], [], { cwd: dir, input: Buffer.from(`${reply}\n`, 'latin1') });
    const file = path.join(dir, 'Result.txt');
    return {
      status: run.status,
      stdout: run.stdout.toString('latin1'),
      report: run.stderr.toString('latin1').split('\n')[0],
      result: fs.existsSync(file) ? fs.readFileSync(file) : null,
    };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

function expectSameAsNative(program, reply) {
  const what = `${names[program]} with the reply ${JSON.stringify(reply)}`;
  const module = compute(program, reply);
  const run = native(program, reply);
  if (run.result !== null) {
    assert.ok(run.stdout.includes('Result is saved as Result.txt'), what);
    assert.equal(module.status, 0, `${what}: refused with ${module.output}`);
    assert.ok(module.output.equals(run.result), `${what}: the bytes differ from the program's Result.txt`);
  } else {
    // A refusal: the program ends with the report's number as its status.
    assert.equal(module.status, run.status, `${what}: ${run.report}`);
    assert.equal(module.output.toString('latin1'), run.report, what);
  }
  return module;
}

test('the module imports nothing but three unused file functions, and its memory never grows', () => {
  const imports = WebAssembly.Module.imports(compiled).map((i) => `${i.module}.${i.name}`).sort();
  assert.deepEqual(imports, ['wasi_snapshot_preview1.fd_close', 'wasi_snapshot_preview1.fd_seek',
    'wasi_snapshot_preview1.fd_write']);
  assert.throws(() => exports.memory.grow(1), RangeError);
  assert.equal(exports.boxwave_buffer_size(), 65536);
});

test('level 1 of each program gives the golden Result.txt', () => {
  for (const program of [1, 2]) {
    const golden = fs.readFileSync(path.join(env('BOXWAVE_GOLDEN_DIR'), `${names[program]}.level1.Result.txt`));
    const { status, output } = compute(program, '1');
    assert.equal(status, 0);
    assert.ok(output.equals(golden), `${names[program]}: not the golden file`);
  }
});

test('levels give the bytes of the native programs', () => {
  for (const level of ['3', '-5', '2147483647', '-2147483648']) expectSameAsNative(1, level);
  for (const level of ['0', '2', '5', '-3', '11']) expectSameAsNative(2, level);
});

// Replies as typed, each with what the programs make of it.
const replies = [
  ' +3 ', '3,', '2*7', '\t-12\t', '007', '5 abc', '5/', '3 4', '(3', 'T', 'f', '3.7', '-3.7', '.5', '1.5+3', '5\r',
  ',', '/', '3*',                                   // no value: the level stays 0
  '', '  \t', '"5', "'5", '(', '\x1a',              // the input ends while a value is expected
  'x', 'abc', '5abc', '-', ')', '*3', '5\r\r', '5\x1a', '\xe9',  // not a value
  '5-3', '2147483648', '-2147483649', "'5'", '3e9', '1.5*3',      // cannot be converted
];

test('replies are accepted and refused as the programs accept and refuse them', () => {
  const seen = new Set();
  for (const reply of replies) {
    for (const program of [1, 2]) {
      const { status, output } = expectSameAsNative(program, reply);
      seen.add(status);
      // The level said to be read is the one the file was computed for.
      const level = exports.boxwave_level_read();
      if (status === 0) assert.ok(compute(program, String(level)).output.equals(output), `${reply}: not level ${level}`);
    }
  }
  // Every kind of answer is in the table: a file, and each refusal.
  assert.deepEqual([...seen].sort((a, b) => a - b), [0, 24, 59, 64, 180]);
});

test('a call the module cannot answer is refused without touching the buffer', () => {
  view.set(Buffer.from('7'));
  for (const [program, length] of [[0, 1], [3, 1], [1, -1], [2, exports.boxwave_buffer_size() + 1]]) {
    assert.equal(exports.boxwave_compute(program, length), -1);
    assert.equal(exports.boxwave_output_length(), 0);
    assert.equal(view[0], '7'.charCodeAt(0));
  }
  // A reply that fills the whole buffer is still read.
  const size = exports.boxwave_buffer_size();
  view.fill(' '.charCodeAt(0));
  view[size - 1] = '2'.charCodeAt(0);
  assert.equal(exports.boxwave_compute(2, size), 0);
  assert.ok(Buffer.from(view.subarray(0, exports.boxwave_output_length())).equals(native(2, '2').result));
});
