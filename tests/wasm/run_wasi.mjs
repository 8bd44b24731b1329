// Runs a WebAssembly command module built for wasm32-wasi under node's WASI,
// with the standard streams of this process and the arguments given after
// it, and ends with its exit status:
//   node run_wasi.mjs program.wasm [argument...]
import fs from 'node:fs';
import process from 'node:process';
import { WASI } from 'node:wasi';

const [file, ...args] = process.argv.slice(2);
const wasi = new WASI({ version: 'preview1', args: [file, ...args], env: {}, returnOnExit: true });
const module = await WebAssembly.compile(fs.readFileSync(file));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
