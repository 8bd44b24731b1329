// The what-if export of both modules of the viewer page against the native
// boxwave-references what-if of the same build: the same documents, value
// for value (the C libraries' sin, cos and exp differ by an ulp for a few
// per cent of arguments), the same refusals, and the two modules alike.
//   BOXWAVE_WASM_MODULE=boxwave.wasm BOXWAVE_WASM_PLAIN_MODULE=boxwave_plain.wasm
//   BOXWAVE_REFERENCES_BINARY=... node --test what_if_test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import process from 'node:process';
import { test } from 'node:test';

const env = (name) => {
  const value = process.env[name];
  assert.ok(value, `${name} is not set`);
  return value;
};

function instance(file) {
  const unused = () => 52;  // ENOSYS
  const { exports } = new WebAssembly.Instance(new WebAssembly.Module(fs.readFileSync(file)), {
    wasi_snapshot_preview1: { fd_write: unused, fd_seek: unused, fd_close: unused },
  });
  exports._initialize();
  return exports;
}
const modules = { programs: instance(env('BOXWAVE_WASM_MODULE')), plain: instance(env('BOXWAVE_WASM_PLAIN_MODULE')) };

function whatIf(exports, query) {
  const bytes = Buffer.from(query, 'latin1');
  new Uint8Array(exports.memory.buffer, exports.boxwave_analysis_buffer(), bytes.length).set(bytes);
  const length = exports.boxwave_what_if(bytes.length);
  assert.ok(length > 0, query);
  return Buffer.from(new Uint8Array(exports.memory.buffer, exports.boxwave_document(), length)).toString('latin1');
}

function native(query) {
  const run = spawnSync(env('BOXWAVE_REFERENCES_BINARY'), ['what-if', query]);
  return { status: run.status, text: run.stdout.toString('latin1').replace(/\n$/, '') };
}

// Numbers within a few ulps; everything else the same.
function assertAlike(a, b, where) {
  if (typeof a === 'number' && typeof b === 'number') {
    assert.ok(a === b || Math.abs(a - b) <= 2e-9 * Math.max(Math.abs(a), Math.abs(b)), `${where}: ${a} and ${b}`);
  } else if (a !== null && typeof a === 'object') {
    assert.equal(typeof b, 'object', where);
    assert.deepEqual(Object.keys(a), Object.keys(b ?? {}), where);
    for (const key of Object.keys(a)) assertAlike(a[key], b[key], `${where}.${key}`);
  } else {
    assert.equal(a, b, where);
  }
}

test('both modules give the native documents and refusals of a setting', () => {
  for (const query of ['program=1&level=1&run=1.05&steps=90000&intervals=20&scheme=euler&step=90000',
    'level=3&run=0.7&steps=900000&intervals=200&scheme=crank-nicolson&step=123456',
    'level=-2&run=1.95&steps=9000&intervals=40&step=4500', 'level=1&scheme=exact&step=0',
    'program=2&level=9&steps=20000&intervals=50&scheme=euler&step=7000', 'program=2&level=1',
    'level=1&intervals=200', 'level=1&steps=9000&intervals=100&step=4500',
    'steps=0', 'colour=red', 'level=0']) {
    const run = native(query);
    const text = whatIf(modules.programs, query);
    assert.equal(whatIf(modules.plain, query), text, `${query}: the plain module differs`);
    const document = JSON.parse(text);
    assert.equal(run.status, document.refusal === null ? 0 : 1, query);
    assertAlike(document, JSON.parse(run.text), query);
  }
});

test('a query longer than the buffer is refused without a document', () => {
  for (const exports of Object.values(modules)) {
    assert.equal(exports.boxwave_what_if(-1), -1);
    assert.equal(exports.boxwave_what_if(exports.boxwave_analysis_buffer_size() + 1), -1);
  }
});
