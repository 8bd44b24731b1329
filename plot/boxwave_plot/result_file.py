"""Reading a Result.txt of boxwave_1d or boxwave_2d back into its numbers.

Both programs write one record per line: fixed-width fields, no separator,
CR LF at the end (a file whose every line ends with LF alone is read too,
with a note). The line width tells the two layouts apart:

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


KINDS = {63: "1D sweep", 39: "2D grid"}
FULL = {63: RUNS_1D * NODES_1D, 39: NODES_2D * NODES_2D}


@dataclass(frozen=True)
class Reading:
    """What a file holds besides its numbers: how many whole records of how
    many a complete run writes, and notes on what was left out."""
    kind: str
    records: int
    full: int
    notes: tuple[str, ...] = ()

    @property
    def cut_short(self):
        return self.records < self.full

    def summary(self):
        if self.cut_short:
            return f"{self.kind}, {self.records} of {self.full} records: the run was cut short"
        return f"{self.kind}, {self.records} records"


@dataclass(frozen=True)
class Sweep:
    """boxwave_1d: the density at the 21 nodes after each of the runs.

    A run cut short leaves its last run with fewer nodes: their density is None."""
    times: list[float]          # t/T of each run begun in the file
    x: list[float]              # positions of the nodes
    density: list[list[float | None]]  # density[run][node]
    reading: Reading


@dataclass(frozen=True)
class Grid:
    """boxwave_2d: the real part of psi at the 11 x 11 nodes (None past a cut)."""
    re_psi: list[list[float | None]]   # re_psi[i][j], i along x, j along y
    reading: Reading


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


BOM = b"\xef\xbb\xbf"
LF_NOTE = ("its lines end with LF alone, not with CR LF as the programs write them; "
           "read as the same records")


def _cut_note(cut, cut_text, width, end):
    """What a cut last line (one without its line end) is said to be; it is left out."""
    if len(cut_text) < width:
        return (f"the last line is cut at {len(cut_text)} of {width} characters, without {end}, "
                f"and is left out")
    if cut.endswith("\r"):
        return f"the last line has all {width} characters and a CR but no LF, and is left out"
    return f"the last line has all {width} characters but no {end} at its end, and is left out"


def _trailing_empty(lines, cut):
    """A file ends with its last record: empty lines after it are refused with
    what to do about them."""
    empty = 0
    while empty < len(lines) and lines[-1 - empty] == "":
        empty += 1
    if cut or empty == 0 or empty == len(lines):
        return
    first = len(lines) - empty + 1
    if empty == 1:
        raise ResultFileError(f"not a result file: it ends with an empty line (line {first}), "
                              f"which the programs never write: delete that line")
    raise ResultFileError(f"not a result file: it ends with {empty} empty lines (from line {first}), "
                          f"which the programs never write: delete them")


def split_lines(data):
    """The whole lines of the file without their line ends, their width, and
    the notes: on lines that end with LF alone, and on a cut last line (one
    without its line end), which is left out.

    The lines end with CR LF as written, or all with LF alone as an editor or
    a checkout may leave them: the first line end says which, and every other
    must be the same."""
    if not data:
        raise ResultFileError("the file is empty")
    if data.startswith(BOM):
        raise ResultFileError("not a result file: it begins with a byte-order mark, which the "
                              "programs never write: save it again as plain text without one")
    try:
        text = data.decode("ascii")
    except UnicodeDecodeError:
        raise ResultFileError("not a result file: it holds bytes that are not ASCII text") from None
    first_end = text.find("\n")
    lf_alone = first_end >= 0 and text[first_end - 1:first_end] != "\r"
    end = "LF" if lf_alone else "CR LF"
    lines = text.split("\n" if lf_alone else "\r\n")
    cut = lines.pop()  # what follows the last line end: nothing in a whole file
    # A cut between the CR and the LF of the last line leaves its CR.
    cut_text = cut[:-1] if not lf_alone and cut.endswith("\r") else cut
    for number, line in enumerate(lines + [cut_text], start=1):
        if "\r" in line or "\n" in line:
            if lf_alone:
                raise ResultFileError(f"not a result file: line {number} does not end with LF alone "
                                      f"as line 1 does (mixed line ends)")
            raise ResultFileError(f"not a result file: line {number} does not end with CR LF")
    _trailing_empty(lines, cut)
    width = len(lines[0] if lines else cut_text)
    if width not in LAYOUTS and (lines or width > max(LAYOUTS)):
        raise ResultFileError(
            f"not a result file: line 1 is {width} characters wide, "
            f"not 63 (1D sweep) or 39 (2D grid)")
    if not lines:
        raise ResultFileError(
            f"no whole record: the only line is cut at {len(cut_text)} characters, without {end}")
    for number, line in enumerate(lines, start=1):
        if len(line) != width:
            raise ResultFileError(
                f"not a result file: line {number} is {len(line)} characters wide "
                f"where line 1 has {width}")
    notes = (LF_NOTE,) if lf_alone else ()
    if cut:
        if len(cut_text) > width:
            raise ResultFileError(
                f"not a result file: line {len(lines) + 1} is {len(cut_text)} characters wide "
                f"where line 1 has {width}")
        notes += (_cut_note(cut, cut_text, width, end),)
    return lines, width, notes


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


def _too_many(records, width):
    if len(records) > FULL[width]:
        whole = (f"{RUNS_1D} runs of {NODES_1D} nodes" if width == 63
                 else f"{NODES_2D} x {NODES_2D} nodes")
        raise ResultFileError(
            f"{len(records)} records; a {KINDS[width]} has {FULL[width]} ({whole})")


def _sweep(records, reading):
    times, density = [], []
    for index, ((text, t), (x_text, x), (_, rho)) in enumerate(records):
        run, node = divmod(index, NODES_1D)
        if node == 0:
            t_text = text
            times.append(t)
            density.append([None] * NODES_1D)
        line = index + 1
        if text != t_text:
            raise ResultFileError(
                f"line {line}: t/T {text.strip()} differs from {t_text.strip()} "
                f"of the run's first record")
        if x != node / 20:
            raise ResultFileError(
                f"line {line}: x = {x_text.strip()} where node {node} of a run lies at {node}/20")
        density[run][node] = rho
    return Sweep(times, [node / 20 for node in range(NODES_1D)], density, reading)


def _grid(records, reading):
    re_psi = [[None] * NODES_2D for _ in range(NODES_2D)]
    for index, ((_, i), (_, j), (_, value)) in enumerate(records):
        expected = divmod(index, NODES_2D)
        if (i, j) != expected:
            raise ResultFileError(
                f"line {index + 1}: node ({i}, {j}) where ({expected[0]}, {expected[1]}) belongs")
        re_psi[i][j] = value
    return Grid(re_psi, reading)


def parse(data):
    """A Sweep or a Grid from the bytes of a result file, or ResultFileError.

    A run cut short gives the whole records that are there; a cut last line
    is left out, with a note."""
    lines, width, notes = split_lines(data)
    records = read_fields(lines, LAYOUTS[width])
    _too_many(records, width)
    reading = Reading(KINDS[width], len(records), FULL[width], notes)
    return _sweep(records, reading) if width == 63 else _grid(records, reading)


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
