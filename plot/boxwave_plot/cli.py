"""boxwave-plot [Result.txt] [-o picture.png|.svg] [-n LEVEL] [--explain] [--table numbers.csv]"""

import argparse
import errno
import os
import sys
import tempfile
import warnings
from pathlib import Path

from . import engine
from .names import shown

PROGRAM = "boxwave-plot"


class Refusal(Exception):
    """A one-line reason to stop without writing anything."""


class _Parser(argparse.ArgumentParser):
    def error(self, message):
        self.exit(2, f"{PROGRAM}: {message} (see {PROGRAM} --help)\n")


def _arguments(argv):
    parser = _Parser(
        prog=PROGRAM,
        description="Draw a Result.txt of boxwave_1d or boxwave_2d as a picture. "
                    "The layout is recognised by the line width of the file.")
    parser.add_argument("result", nargs="?", default="Result.txt",
                        help="result file to draw (default: Result.txt in the current directory)")
    parser.add_argument("-o", "--output", metavar="PICTURE",
                        help="picture to write, ending in .png or .svg (PNG without a suffix; "
                             "default: the result file's name with .png, next to it)")
    parser.add_argument("-n", "--level", metavar="LEVEL",
                        help="energy level of the run, as the programs read it at \"Energy level ?\", "
                             "where the records cannot tell it; refused where they contradict it "
                             "(default: the level found in the records)")
    parser.add_argument("--explain", action="store_true",
                        help="draw, below the picture, the result beside its three references and "
                             "its error split into space, time step and rounding")
    parser.add_argument("--table", metavar="CSV",
                        help="also write each record beside its three references (the explicit "
                             "steps in exact arithmetic, the grid exact in time, the particle in "
                             "the box) as CSV, the table the viewer page saves")
    return parser.parse_args(argv)


def picture_format(output):
    suffix = output.suffix.lower()
    if suffix == ".svg":
        return "svg"
    if suffix in ("", ".png"):
        return "png"
    raise Refusal(f"{shown(output)}: the picture name must end in .png or .svg")


def _import_figures():
    try:
        from . import figures
    except ImportError as error:
        raise Refusal(f"cannot draw: {error.name or error} is missing for {sys.executable}; "
                      f"install the Debian package python3-matplotlib "
                      f"and run with /usr/bin/python3") from None
    return figures


def _same_file(a, b):
    if os.path.realpath(a) == os.path.realpath(b):
        return True
    try:
        return os.path.samefile(a, b)
    except OSError:
        return False


def _check_outputs(source, output, table):
    """No output may replace the result file or the other output."""
    if _same_file(output, source):
        raise Refusal(f"{shown(output)}: the picture would replace the result file")
    if table is not None:
        if _same_file(table, source):
            raise Refusal(f"{shown(table)}: the table would replace the result file")
        if _same_file(table, output):
            raise Refusal(f"{shown(table)}: the table would replace the picture")


def _umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def _reason(error):
    if error.errno == errno.ENAMETOOLONG:
        return "its name is too long for the file system"
    return error.strerror or str(error)


class _Staged:
    """Files written under short temporary names beside their targets, and
    renamed onto them only once every one of them has been written: a
    failure leaves none."""

    def __init__(self):
        self.files = []  # (temporary, target, what)

    def write(self, target, what, fill):
        try:
            handle, temporary = tempfile.mkstemp(prefix=".boxwave-plot-", suffix=".part",
                                                 dir=target.parent if str(target.parent) else ".")
        except OSError as error:
            raise Refusal(f"{shown(target)}: cannot write the {what}: {_reason(error)}") from None
        self.files.append((temporary, target, what))
        try:
            with os.fdopen(handle, "wb") as file:
                fill(file)
            os.chmod(temporary, 0o666 & ~_umask())
        except OSError as error:
            raise Refusal(f"{shown(target)}: cannot write the {what}: {_reason(error)}") from None

    def commit(self):
        done = []
        try:
            for temporary, target, what in self.files:
                try:
                    os.replace(temporary, target)
                except OSError as error:
                    raise Refusal(f"{shown(target)}: cannot write the {what}: {_reason(error)}") from None
                done.append(target)
        except Refusal:
            for target in done:
                os.unlink(target)
            raise
        self.files = []

    def discard(self):
        for temporary, _, _ in self.files:
            try:
                os.unlink(temporary)
            except OSError:
                pass


def table_text(document):
    """Each record beside its three references as CSV, 9 significant digits, as the viewer page saves it."""
    records = document["references"]["records"]
    first, second = ("t_over_T", "x") if document["program"] == "boxwave_1d" else ("i", "j")
    columns = (first, second, "file", "euler", "grid", "continuum")
    lines = [",".join(columns)]
    for row in zip(*(records[name] for name in columns)):
        lines.append(",".join("" if value is None else format(value, ".9g") for value in row))
    return "\n".join(lines) + "\n"


def _explained_level(source, document, why_needed):
    if document["explained"] is None:
        raise Refusal(f"{shown(source)}: the records cannot tell the level ({document['level']['why']}): "
                      f"give it with -n{why_needed}")
    return document["explained"]


def run(arguments):
    source = Path(arguments.result)
    output = Path(arguments.output) if arguments.output else source.with_suffix(".png")
    table = Path(arguments.table) if arguments.table else None
    fmt = picture_format(output)
    _check_outputs(source, output, table)
    try:
        document = engine.document(sys.argv[0], source, arguments.level)
    except engine.EngineMissing as missing:
        raise Refusal(str(missing)) from None
    if document["refusal"] is not None:
        raise Refusal(f"{shown(source)}: {document['refusal']}")
    if document["given"] is not None and document["given"]["refusal"] is not None:
        raise Refusal(f"{shown(source)}: {document['given']['refusal']}")
    if table is not None:
        _explained_level(source, document, " for --table")
    if arguments.explain:
        _explained_level(source, document, " for --explain")
    figures = _import_figures()
    import matplotlib
    import numpy as np
    matplotlib.rcParams["svg.hashsalt"] = PROGRAM  # the same picture gives the same file
    metadata = {"png": {"Software": None}, "svg": {"Date": None}}[fmt]
    staged = _Staged()
    try:
        # Values that are NaN or infinite are left out of the picture, and
        # the title says how many; an axis squeezed by huge values is drawn
        # as it comes: nothing more about either on the terminal.
        with warnings.catch_warnings(), np.errstate(all="ignore"):
            warnings.simplefilter("ignore")
            figure = figures.explained_figure(document) if arguments.explain else figures.figure(document)
            staged.write(output, "picture",
                         lambda file: figure.savefig(file, format=fmt, dpi=100, metadata=metadata))
        if table is not None:
            text = table_text(document).encode("ascii")
            staged.write(table, "table", lambda file: file.write(text))
        staged.commit()
    finally:
        staged.discard()
    summary = f"{document['summary']}; {document['summary_level']}"
    if table is not None:
        summary += f"; numbers in {shown(table)}"
    return output, summary, [f"{shown(source)}: {note}" for note in document["notes"]]


def main(argv=None):
    arguments = _arguments(sys.argv[1:] if argv is None else argv)
    try:
        output, summary, notes = run(arguments)
    except Refusal as refusal:
        print(f"{PROGRAM}: {refusal}", file=sys.stderr)
        return 1
    for note in notes:
        print(f"{PROGRAM}: {note}", file=sys.stderr)
    print(f"{PROGRAM}: wrote {shown(output)} ({summary})")
    return 0
