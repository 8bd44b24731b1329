"""Reading a Result.txt of boxwave_1d or boxwave_2d back into its numbers.

Both programs write one record per line: fixed-width fields, no separator,
CR LF at the end. The line width tells the two layouts apart:

  63 characters: t/T (64-bit real), x (64-bit real), |psi|^2 (32-bit real)
  39 characters: i (32-bit integer), j (32-bit integer), Re psi (32-bit real)

Every field is checked against the text the programs write and then read
with float() or int(), so each number comes back exactly as written.
"""

import re
from dataclasses import dataclass

RUNS_1D = 11     # end times 0.05 T, 0.15 T, ..., 1.05 T
NODES_1D = 21    # nodes 0..20 of the segment, x = k/20
NODES_2D = 11    # nodes 0..10 along x and along y

# Largest file worth reading: a valid one has at most 231 * 65 bytes.
READ_LIMIT = 1 << 20


class ResultFileError(Exception):
    """Why a file is not a complete result file; the text is one line."""


@dataclass(frozen=True)
class Sweep:
    """boxwave_1d: the density at the 21 nodes after each of the runs."""
    times: list[float]          # t/T of each run
    x: list[float]              # positions of the nodes
    density: list[list[float]]  # density[run][node]


@dataclass(frozen=True)
class Grid:
    """boxwave_2d: the real part of psi at the 11 x 11 nodes."""
    re_psi: list[list[float]]   # re_psi[i][j], i along x, j along y


def _real_patterns(digits, exponent_digits):
    fixed = rf" +-?\d+\.\d* {{{exponent_digits + 2}}}"
    scaled = rf" +-?\d\.\d{{{digits}}}E[+-]\d{{{exponent_digits}}}"
    special = r" (?:NaN|Infinity|-Infinity) *"
    return re.compile(fixed), re.compile(f"{scaled}|{special}")


class _Real:
    def __init__(self, width, digits, exponent_digits):
        self.width = width
        self.digits = digits
        self.fixed, self.other = _real_patterns(digits, exponent_digits)

    def read(self, text):
        if self.fixed.fullmatch(text):
            whole, fraction = text.strip().lstrip("-").split(".")
            significant = len(whole) + len(fraction) - (whole == "0")
            if significant == self.digits:
                return float(text)
        elif self.other.fullmatch(text):
            return float(text)
        return None


class _Integer:
    width = 12
    pattern = re.compile(r" +-?\d+")

    def read(self, text):
        return int(text) if self.pattern.fullmatch(text) else None


_REAL32 = _Real(15, 7, 2)
_REAL64 = _Real(24, 15, 3)
_INT32 = _Integer()

# The fields of a record, by line width.
LAYOUTS = {
    63: (("t/T", _REAL64), ("x", _REAL64), ("density", _REAL32)),
    39: (("i", _INT32), ("j", _INT32), ("Re psi", _REAL32)),
}


def split_lines(data):
    """The lines of the file without their CR LF; checks the line ends and widths."""
    if not data:
        raise ResultFileError("the file is empty")
    try:
        text = data.decode("ascii")
    except UnicodeDecodeError:
        raise ResultFileError("not a result file: it holds bytes that are not ASCII text") from None
    lines = text.split("\r\n")
    tail = lines.pop()  # what follows the last CR LF: nothing in a complete file
    for number, line in enumerate(lines + [tail], start=1):
        if "\r" in line or "\n" in line:
            raise ResultFileError(f"not a result file: line {number} does not end with CR LF")
    width = len(lines[0] if lines else tail)
    if width not in LAYOUTS:
        raise ResultFileError(
            f"not a result file: line 1 is {width} characters wide, "
            f"not 63 (1D sweep) or 39 (2D grid)")
    if tail:
        raise ResultFileError(
            f"the last line is torn: {len(tail)} characters without CR LF at the end")
    for number, line in enumerate(lines, start=1):
        if len(line) != width:
            if number == len(lines):
                raise ResultFileError(
                    f"the last line is torn: {len(line)} characters where a record has {width}")
            raise ResultFileError(
                f"not a result file: line {number} is {len(line)} characters wide "
                f"where line 1 has {width}")
    return lines, width


def read_fields(lines, fields):
    """Per line: the text and the value of each field."""
    records = []
    for number, line in enumerate(lines, start=1):
        record, start = [], 0
        for name, kind in fields:
            text = line[start:start + kind.width]
            value = kind.read(text)
            if value is None:
                raise ResultFileError(
                    f"line {number}: {name} field {text.strip()!r} is not a number as the programs write it")
            record.append((text, value))
            start += kind.width
        records.append(record)
    return records


def _sweep(records):
    if len(records) != RUNS_1D * NODES_1D:
        raise ResultFileError(
            f"{len(records)} records; a 1D sweep has {RUNS_1D * NODES_1D} "
            f"({RUNS_1D} runs of {NODES_1D} nodes)")
    times, density = [], []
    for run in range(RUNS_1D):
        first = run * NODES_1D
        (t_text, t), _, _ = records[first]
        times.append(t)
        density.append([])
        for node in range(NODES_1D):
            (text, _), (x_text, x), (_, rho) = records[first + node]
            line = first + node + 1
            if text != t_text:
                raise ResultFileError(
                    f"line {line}: t/T {text.strip()} differs from {t_text.strip()} "
                    f"of the run's first record")
            if x != node / 20:
                raise ResultFileError(
                    f"line {line}: x = {x_text.strip()} where node {node} of a run lies at {node}/20")
            density[run].append(rho)
    return Sweep(times, [node / 20 for node in range(NODES_1D)], density)


def _grid(records):
    if len(records) != NODES_2D * NODES_2D:
        raise ResultFileError(
            f"{len(records)} records; a 2D grid has {NODES_2D * NODES_2D} "
            f"({NODES_2D} x {NODES_2D} nodes)")
    re_psi = [[0.0] * NODES_2D for _ in range(NODES_2D)]
    for index, ((_, i), (_, j), (_, value)) in enumerate(records):
        expected = divmod(index, NODES_2D)
        if (i, j) != expected:
            raise ResultFileError(
                f"line {index + 1}: node ({i}, {j}) where ({expected[0]}, {expected[1]}) belongs")
        re_psi[i][j] = value
    return Grid(re_psi)


def parse(data):
    """A Sweep or a Grid from the bytes of a result file, or ResultFileError."""
    lines, width = split_lines(data)
    records = read_fields(lines, LAYOUTS[width])
    return _sweep(records) if width == 63 else _grid(records)


def load(path):
    """parse() of the file at path; a file that cannot be read is a ResultFileError too."""
    try:
        with open(path, "rb") as file:
            data = file.read(READ_LIMIT + 1)
    except OSError as error:
        raise ResultFileError(f"cannot read it: {error.strerror or error}") from None
    if len(data) > READ_LIMIT:
        raise ResultFileError("not a result file: far larger than any result file")
    return parse(data)
