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

// The numbers behind a result: the module's tables are those of the native
// boxwave-references, value for value.  Not byte for byte: the C libraries'
// sin, cos and exp differ by an ulp for a few per cent of arguments, which
// may move the ninth digit.
function table(kind, program, file, level, fraction = 0) {
  view.set(file);
  const status = exports.boxwave_reference_table(kind, program, file.length, level, fraction);
  return { status, text: Buffer.from(view.subarray(0, exports.boxwave_output_length())).toString('latin1') };
}

function nativeTable(...args) {
  const run = spawnSync(env('BOXWAVE_REFERENCES_BINARY'), args.map(String));
  assert.equal(run.status, 0, run.stderr.toString());
  return run.stdout.toString('latin1');
}

function assertSameTable(module, native, what) {
  const rows = (text) => text.trimEnd().split('\n').map((line) => line.split(','));
  const [a, b] = [rows(module), rows(native)];
  assert.deepEqual(a[0], b[0], `${what}: header`);
  assert.equal(a.length, b.length, `${what}: rows`);
  a.slice(1).forEach((row, r) => row.forEach((cell, c) => {
    const [x, y] = [Number(cell), Number(b[r + 1][c])];
    if (cell === b[r + 1][c]) return;
    assert.ok(Math.abs(x - y) <= 2e-9 * Math.max(Math.abs(x), Math.abs(y)), `${what}: row ${r + 1}, ${a[0][c]}: ${cell} and ${b[r + 1][c]}`);
  }));
}

test('the reference tables are those of the native code, and show the level-1 examples', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'boxwave-tables-'));
  try {
    for (const [program, level] of [[1, 1], [1, 3], [1, -7], [2, 1], [2, 2], [2, 22]]) {
      const { output } = compute(program, String(level));
      const file = path.join(dir, `${program}-${level}.txt`);
      fs.writeFileSync(file, output);
      const what = `${names[program]} level ${level}`;
      const records = table(1, program, output, level);
      assert.equal(records.status, 0, what);
      assertSameTable(records.text, nativeTable('records', program, level, file), `${what}: records`);
      if (program === 1) {
        assertSameTable(table(2, 1, output, level).text, nativeTable('norms', level, file), `${what}: norms`);
        assertSameTable(table(4, 1, Buffer.alloc(0), level, 1.05000001564622).text,
          nativeTable('modes', level, 1.05000001564622), `${what}: modes`);
        assertSameTable(table(5, 1, Buffer.alloc(0), level).text, nativeTable('curve', level), `${what}: curve`);
      } else {
        assertSameTable(table(3, 2, output, level).text, nativeTable('grid', level, file), `${what}: grid`);
        assertSameTable(table(6, 2, output, level).text, nativeTable('ratios', level, file), `${what}: ratios`);
      }
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
  // Level 1: at x = 0.5 after 1.05 T, the file 231.905 is the explicit steps
  // (231.905) rounded; the grid exact in time gives 3.42, the continuum 3.09.
  const golden1d = fs.readFileSync(path.join(env('BOXWAVE_GOLDEN_DIR'), 'boxwave_1d.level1.Result.txt'));
  const last = table(1, 1, golden1d, 1).text.split('\n')[1 + 10 * 21 + 10].split(',').map(Number);
  assert.deepEqual(last.slice(1, 3), [0.5, 231.9053]);
  assert.deepEqual(last.slice(3).map((v) => Number(v.toPrecision(3))), [232, 3.42, 3.09]);
  // Level 1 in 2D: a fraction 0.9918 of a turn, the file's ratios about the explicit steps' 0.998889.
  const golden2d = fs.readFileSync(path.join(env('BOXWAVE_GOLDEN_DIR'), 'boxwave_2d.level1.Result.txt'));
  const [turn, euler, , , low, high] = table(3, 2, golden2d, 1).text.split('\n')[1].split(',').map(Number);
  assert.equal(turn.toFixed(4), '0.9918');
  assert.equal(euler.toFixed(6), '0.998889');
  assert.ok(low < euler && euler < high && high - low < 2e-5, `${low} ${high}`);
  // A file of the other program, or level 0, is refused.
  assert.equal(table(1, 2, golden1d, 1).status, -1);
  assert.equal(table(1, 1, golden1d, 0).status, -1);
});
