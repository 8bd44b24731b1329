// Reading a Result.txt of boxwave_1d or boxwave_2d back into its numbers, by
// the same rules and with the same messages as boxwave-plot
// (plot/boxwave_plot/result_file.py); plot/tests/cases.json holds both to them.
//
// Both programs write one record per line: fixed-width fields, no separator,
// CR LF at the end (a file whose every line ends with LF alone is read too,
// with a note).  The line width tells the two layouts apart:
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

const BOM = [0xef, 0xbb, 0xbf];
const LF_NOTE = "its lines end with LF alone, not with CR LF as the programs write them; " +
                "read as the same records";

// What a cut last line (one without its line end) is said to be; it is left out.
function cutNote(cut, cutText, width, end) {
  if (cutText.length < width) {
    return `the last line is cut at ${cutText.length} of ${width} characters, without ${end}, ` +
           "and is left out";
  }
  return cut.endsWith("\r") ? `the last line has all ${width} characters and a CR but no LF, ` +
                               "and is left out"
                             : `the last line has all ${width} characters but no ${end} at its end, ` +
                               "and is left out";
}

// A file ends with its last record: empty lines after it are refused with
// what to do about them.
function trailingEmpty(lines, cut) {
  let empty = 0;
  while (empty < lines.length && lines[lines.length - 1 - empty] === "") empty++;
  if (cut !== "" || empty === 0 || empty === lines.length) return;
  const first = lines.length - empty + 1;
  throw new ResultFileError(empty === 1
    ? `not a result file: it ends with an empty line (line ${first}), which the programs ` +
      "never write: delete that line"
    : `not a result file: it ends with ${empty} empty lines (from line ${first}), which the ` +
      "programs never write: delete them");
}

// The lines end with CR LF as written, or all with LF alone as an editor or a
// checkout may leave them: the first line end says which, and every other
// must be the same.
function splitLines(bytes) {
  if (bytes.length === 0) throw new ResultFileError("the file is empty");
  if (BOM.every((b, k) => bytes[k] === b)) {
    throw new ResultFileError("not a result file: it begins with a byte-order mark, which the " +
                              "programs never write: save it again as plain text without one");
  }
  if (bytes.some((b) => b > 127)) {
    throw new ResultFileError("not a result file: it holds bytes that are not ASCII text");
  }
  const text = new TextDecoder("latin1").decode(bytes);  // ASCII, as checked
  const firstEnd = text.indexOf("\n");
  const lfAlone = firstEnd >= 0 && text[firstEnd - 1] !== "\r";
  const end = lfAlone ? "LF" : "CR LF";
  const lines = text.split(lfAlone ? "\n" : "\r\n");
  const cut = lines.pop();  // what follows the last line end: nothing in a whole file
  // A cut between the CR and the LF of the last line leaves its CR.
  const cutText = !lfAlone && cut.endsWith("\r") ? cut.slice(0, -1) : cut;
  [...lines, cutText].forEach((line, index) => {
    if (/[\r\n]/.test(line)) {
      throw new ResultFileError(lfAlone
        ? `not a result file: line ${index + 1} does not end with LF alone as line 1 does ` +
          "(mixed line ends)"
        : `not a result file: line ${index + 1} does not end with CR LF`);
    }
  });
  trailingEmpty(lines, cut);
  const width = (lines.length ? lines[0] : cutText).length;
  if (!(width in LAYOUTS) && (lines.length || width > 63)) {
    throw new ResultFileError(`not a result file: line 1 is ${width} characters wide, ` +
                              "not 63 (1D sweep) or 39 (2D grid)");
  }
  if (!lines.length) {
    throw new ResultFileError(
      `no whole record: the only line is cut at ${cutText.length} characters, without ${end}`);
  }
  lines.forEach((line, index) => {
    if (line.length !== width) {
      throw new ResultFileError(`not a result file: line ${index + 1} is ${line.length} ` +
                                `characters wide where line 1 has ${width}`);
    }
  });
  const notes = lfAlone ? [LF_NOTE] : [];
  if (cut) {
    if (cutText.length > width) {
      throw new ResultFileError(`not a result file: line ${lines.length + 1} is ` +
                                `${cutText.length} characters wide where line 1 has ${width}`);
    }
    notes.push(cutNote(cut, cutText, width, end));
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
