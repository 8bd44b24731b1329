"""boxwave-plot [Result.txt] [-o picture.png|.svg] [-n LEVEL] [--explain] [--table numbers.csv]"""

import argparse
import os
import sys
import tempfile
from pathlib import Path

from .result_file import ResultFileError, Sweep, load

PROGRAM = "boxwave-plot"


class Refusal(Exception):
    """A one-line reason to stop without writing a picture."""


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
    parser.add_argument("-n", "--level", type=int,
                        help="energy level of the run: of a 2D run, for the reference "
                             "sin(nπx)·sin(nπy); of either, for --table (default: the level "
                             "found in the records)")
    parser.add_argument("--explain", action="store_true",
                        help="draw, below the picture, the result beside its three references and "
                             "its error split into space, time step and rounding")
    parser.add_argument("--table", metavar="CSV",
                        help="also write each record beside its three references (the explicit "
                             "steps in exact arithmetic, the grid exact in time, the particle in "
                             "the box) as CSV, the table the viewer page saves")
    arguments = parser.parse_args(argv)
    if arguments.level == 0:
        parser.error("the level must not be 0")
    return arguments


def picture_format(output):
    suffix = output.suffix.lower()
    if suffix == ".svg":
        return "svg"
    if suffix in ("", ".png"):
        return "png"
    raise Refusal(f"{output}: the picture name must end in .png or .svg")


def _import_figures():
    try:
        from . import figures
    except ImportError as error:
        raise Refusal(f"cannot draw: {error.name or error} is missing for {sys.executable}; "
                      f"install the Debian package python3-matplotlib "
                      f"and run with /usr/bin/python3") from None
    return figures


def _umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def write_picture(figure, output, fmt):
    """Write the picture under a temporary name and rename it, so a failure leaves none."""
    matplotlib_metadata = {"png": {"Software": None}, "svg": {"Date": None}}[fmt]
    handle, temporary = tempfile.mkstemp(prefix=f".{output.name}.", suffix=".part",
                                         dir=output.parent)
    try:
        with os.fdopen(handle, "wb") as file:
            figure.savefig(file, format=fmt, dpi=100, metadata=matplotlib_metadata)
        os.chmod(temporary, 0o666 & ~_umask())
        os.replace(temporary, output)
    except BaseException:
        os.unlink(temporary)
        raise


def run(arguments):
    source = Path(arguments.result)
    output = Path(arguments.output) if arguments.output else source.with_suffix(".png")
    fmt = picture_format(output)
    try:
        result = load(source)
    except ResultFileError as error:
        raise Refusal(f"{source}: {error}") from None
    if output.resolve() == source.resolve():
        raise Refusal(f"{output}: the picture would replace the result file")
    figures = _import_figures()
    import matplotlib
    matplotlib.rcParams["svg.hashsalt"] = PROGRAM  # the same picture gives the same file
    if isinstance(result, Sweep):
        from .sweep_level import find_sweep_level  # numpy: present, as figures imported
        level = find_sweep_level(result)
        if arguments.level is not None:
            level = _given_sweep_level(arguments.level, level)
        draw = lambda into=None: figures.sweep_figure(result, into)  # noqa: E731
    else:
        from .level import find_level, given_level  # numpy: present, as figures imported
        level = (find_level(result.re_psi) if arguments.level is None
                 else given_level(arguments.level, result.re_psi))
        draw = lambda into=None: figures.grid_figure(result, level, into)  # noqa: E731
    # The tables are made before anything is written, so that a refusal leaves nothing.
    table = _table_text(source, result, level) if arguments.table else None
    if arguments.explain:
        n, tables = _explanation(source, result, level)
        figure = figures.explained_figure(result, draw, n, tables)
    else:
        figure = draw()
    try:
        write_picture(figure, output, fmt)
    except OSError as error:
        raise Refusal(f"{output}: cannot write the picture: {error.strerror or error}") from None
    summary = result.reading.summary() + (f"; {level.summary()}" if level else "")
    if table is not None:
        try:
            Path(arguments.table).write_text(table, encoding="ascii")
        except OSError as error:
            raise Refusal(f"{arguments.table}: cannot write the table: {error.strerror or error}") from None
        summary += f"; numbers in {arguments.table}"
    return output, summary, [f"{source}: {note}" for note in result.reading.notes]


def _given_sweep_level(given, found):
    from .level import Level
    fits = found.n is None or abs(given) == found.n
    return Level(abs(given), False, fit=None if fits else found.n, fits=fits)


def _table_level(source, result, level):
    """The level the table is made for, or a refusal that says what to give."""
    if level.n is None:
        raise Refusal(f"{source}: the records cannot tell the level ({level.why_none}): give it with -n")
    if not level.fits:
        raise Refusal(f"{source}: the records are not those of level {level.n}: no table written")
    if isinstance(result, Sweep) or not level.found:
        return level.n
    # A 2D file's nodes are those of level n and of 20k ± n alike: n itself
    # only where the explicit steps of level n give the file to rounding.
    from . import references
    from .level import same_nodes
    rows = references.rows(references.table(references.tool(sys.argv[0]), "records", 2, level.n, source))
    size = max((abs(r["euler"]) for r in rows), default=0)
    if any(abs(r["file"] - r["euler"]) > 1e-5 * size for r in rows if r["euler"] is not None):
        raise Refusal(f"{source}: its nodes are those of level {level.n}, but its values are not that "
                      f"level's: give its level with -n ({', '.join(map(str, same_nodes(level.n)))}, …)")
    return level.n


def _explanation(source, result, level):
    """The level and the tables that --explain draws."""
    from . import references
    try:
        n = _table_level(source, result, level)
        tool = references.tool(sys.argv[0])
        if isinstance(result, Sweep):
            asked = {"records": ("records", 1, n, source), "norms": ("norms", n, source), "curve": ("curve", n)}
        else:
            asked = {"grid": ("grid", n, source), "ratios": ("ratios", n, source)}
        return n, {name: references.rows(references.table(tool, *args)) for name, args in asked.items()}
    except references.ReferencesMissing as missing:
        raise Refusal(f"--explain: {missing}") from None


def _table_text(source, result, level):
    from . import references
    program = 1 if isinstance(result, Sweep) else 2
    try:
        n = _table_level(source, result, level)
        return references.table(references.tool(sys.argv[0]), "records", program, n, source)
    except references.ReferencesMissing as missing:
        raise Refusal(f"--table: {missing}") from None


def main(argv=None):
    arguments = _arguments(sys.argv[1:] if argv is None else argv)
    try:
        output, summary, notes = run(arguments)
    except Refusal as refusal:
        print(f"{PROGRAM}: {refusal}", file=sys.stderr)
        return 1
    for note in notes:
        print(f"{PROGRAM}: {note}", file=sys.stderr)
    print(f"{PROGRAM}: wrote {output} ({summary})")
    return 0
