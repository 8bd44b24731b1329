// Reading a Result.txt of boxwave_1d or boxwave_2d back into its numbers, by
// the same rules and with the same messages as boxwave-plot
// (plot/boxwave_plot/result_file.py); plot/tests/cases.json holds both to them.
//
// Both programs write one record per line: fixed-width fields, no separator,
// CR LF at the end.  The line width tells the two layouts apart:
//   63 characters: t/T (64-bit real), x (64-bit real), |psi|^2 (32-bit real)
//   39 characters: i (32-bit integer), j (32-bit integer), Re psi (32-bit real)
"use strict";

const RUNS_1D = 11;    // end times 0.05 T, 0.15 T, ..., 1.05 T
const NODES_1D = 21;   // nodes 0..20 of the segment, x = k/20
const NODES_2D = 11;   // nodes 0..10 along x and along y
// Largest file worth reading: a complete one has at most 231 * 65 bytes.
const READ_LIMIT = 1 << 20;

const KINDS = {63: "1D sweep", 39: "2D grid"};
const FULL = {63: RUNS_1D * NODES_1D, 39: NODES_2D * NODES_2D};

class ResultFileError extends Error {}
const TOO_LARGE = "not a result file: far larger than any result file";

function realKind(width, digits, exponentDigits) {
  const fixed = new RegExp(`^ +-?\\d+\\.\\d* {${exponentDigits + 2}}$`);
  const other = new RegExp(`^(?: +-?\\d\\.\\d{${digits}}E[+-]\\d{${exponentDigits}}|` +
                           ` (?:NaN|Infinity|-Infinity) *)$`);
  return {
    width,
    read(text) {
      if (fixed.test(text)) {
        const [whole, fraction] = text.trim().replace(/^-/, "").split(".");
        const significant = whole.length + fraction.length - (whole === "0" ? 1 : 0);
        return significant === digits ? Number(text) : null;
      }
      return other.test(text) ? Number(text) : null;
    },
  };
}

const INT32 = {width: 12, read: (text) => (/^ +-?\d+$/.test(text) ? Number(text) : null)};
const REAL32 = realKind(15, 7, 2);
const REAL64 = realKind(24, 15, 3);

const LAYOUTS = {
  63: [["t/T", REAL64], ["x", REAL64], ["density", REAL32]],
  39: [["i", INT32], ["j", INT32], ["Re psi", REAL32]],
};

// Python's repr() of a field's text, as boxwave-plot quotes it.
function quoted(text) {
  return text.includes("'") && !text.includes('"') ? `"${text}"` : `'${text.replace(/'/g, "\\'")}'`;
}

function splitLines(bytes) {
  if (bytes.length === 0) throw new ResultFileError("the file is empty");
  if (bytes.some((b) => b > 127)) {
    throw new ResultFileError("not a result file: it holds bytes that are not ASCII text");
  }
  const text = new TextDecoder("latin1").decode(bytes);  // ASCII, as checked
  const lines = text.split("\r\n");
  const cut = lines.pop();  // what follows the last CR LF: nothing in a whole file
  // A cut between the CR and the LF of the last line leaves its CR.
  const cutText = cut.endsWith("\r") ? cut.slice(0, -1) : cut;
  [...lines, cutText].forEach((line, index) => {
    if (/[\r\n]/.test(line)) {
      throw new ResultFileError(`not a result file: line ${index + 1} does not end with CR LF`);
    }
  });
  const width = (lines.length ? lines[0] : cutText).length;
  if (!(width in LAYOUTS) && (lines.length || width > 63)) {
    throw new ResultFileError(`not a result file: line 1 is ${width} characters wide, ` +
                              "not 63 (1D sweep) or 39 (2D grid)");
  }
  if (!lines.length) {
    throw new ResultFileError(
      `no whole record: the only line is cut at ${cutText.length} characters, without CR LF`);
  }
  lines.forEach((line, index) => {
    if (line.length !== width) {
      throw new ResultFileError(`not a result file: line ${index + 1} is ${line.length} ` +
                                `characters wide where line 1 has ${width}`);
    }
  });
  const notes = [];
  if (cut) {
    if (cutText.length > width) {
      throw new ResultFileError(`not a result file: line ${lines.length + 1} is ` +
                                `${cutText.length} characters wide where line 1 has ${width}`);
    }
    notes.push(`the last line is cut at ${cutText.length} of ${width} characters, ` +
               "without CR LF, and is left out");
  }
  return {lines, width, notes};
}

function readFields(lines, fields) {
  return lines.map((line, index) => {
    let start = 0;
    return fields.map(([name, kind]) => {
      const text = line.slice(start, start + kind.width);
      const value = kind.read(text);
      if (value === null) {
        throw new ResultFileError(`line ${index + 1}: ${name} field ${quoted(text.trim())} ` +
                                  "is not a number as the programs write it");
      }
      start += kind.width;
      return [text, value];
    });
  });
}

function sweep(records) {
  const times = [];
  const density = [];
  let tText = "";
  records.forEach(([[text, t], [xText, x], [, rho]], index) => {
    const run = Math.floor(index / NODES_1D);
    const node = index % NODES_1D;
    if (node === 0) {
      tText = text;
      times.push(t);
      density.push(new Array(NODES_1D).fill(null));
    }
    if (text !== tText) {
      throw new ResultFileError(`line ${index + 1}: t/T ${text.trim()} differs from ` +
                                `${tText.trim()} of the run's first record`);
    }
    if (x !== node / 20) {
      throw new ResultFileError(`line ${index + 1}: x = ${xText.trim()} where node ${node} ` +
                                `of a run lies at ${node}/20`);
    }
    density[run][node] = rho;
  });
  const x = Array.from({length: NODES_1D}, (_, node) => node / 20);
  return {times, x, density};
}

function grid(records) {
  const rePsi = Array.from({length: NODES_2D}, () => new Array(NODES_2D).fill(null));
  records.forEach(([[, i], [, j], [, value]], index) => {
    const expected = [Math.floor(index / NODES_2D), index % NODES_2D];
    if (i !== expected[0] || j !== expected[1]) {
      throw new ResultFileError(`line ${index + 1}: node (${i}, ${j}) where ` +
                                `(${expected[0]}, ${expected[1]}) belongs`);
    }
    rePsi[i][j] = value;
  });
  return {rePsi};
}

function summary(reading) {
  if (reading.records < reading.full) {
    return `${reading.kind}, ${reading.records} of ${reading.full} records: the run was cut short`;
  }
  return `${reading.kind}, ${reading.records} records`;
}

// A sweep {times, x, density} or a grid {rePsi}, with reading {kind, records,
// full, notes}, from the bytes of a result file; or a ResultFileError.  A run
// cut short gives the whole records that are there; a cut last line is left
// out, with a note.
function parseResult(bytes) {
  if (bytes.length > READ_LIMIT) throw new ResultFileError(TOO_LARGE);
  const {lines, width, notes} = splitLines(bytes);
  const records = readFields(lines, LAYOUTS[width]);
  if (records.length > FULL[width]) {
    const whole = width === 63 ? `${RUNS_1D} runs of ${NODES_1D} nodes`
                               : `${NODES_2D} x ${NODES_2D} nodes`;
    throw new ResultFileError(`${records.length} records; a ${KINDS[width]} has ` +
                              `${FULL[width]} (${whole})`);
  }
  const reading = {kind: KINDS[width], records: records.length, full: FULL[width], notes};
  const result = width === 63 ? sweep(records) : grid(records);
  result.reading = reading;
  return result;
}
