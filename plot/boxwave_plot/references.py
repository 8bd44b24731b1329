"""The numbers behind a result as CSV, from boxwave-references: the same C++
that computes them for the viewer page, so that this command computes none of
its own.  Installed beside the package as ../libexec/boxwave/boxwave-references
(relative to bin/); BOXWAVE_REFERENCES names another (a build's)."""

import os
import subprocess
from pathlib import Path

TOOL = "boxwave-references"


class ReferencesMissing(Exception):
    """No boxwave-references to run, with what to do."""


def tool(script):
    """The boxwave-references that goes with the plot command at script."""
    named = os.environ.get("BOXWAVE_REFERENCES")
    installed = Path(script).resolve().parent.parent / "libexec" / "boxwave" / TOOL
    path = Path(named) if named else installed
    if not path.is_file():
        raise ReferencesMissing(
            f"no {path}: the build makes {TOOL} (cmake --build BUILD --target {TOOL}); "
            f"set BOXWAVE_REFERENCES to it")
    return path


def table(path, *args):
    """The CSV text that boxwave-references prints for args."""
    done = subprocess.run([str(path), *map(str, args)], capture_output=True, timeout=120)
    if done.returncode != 0:
        raise ReferencesMissing(done.stderr.decode(errors="replace").strip() or f"{TOOL} failed")
    return done.stdout.decode("ascii")


def rows(text):
    """The rows of a CSV text as dicts of floats (None where empty)."""
    header, *lines = [line.split(",") for line in text.strip().split("\n")]
    return [{name: (float(cell) if cell else None) for name, cell in zip(header, line)} for line in lines]
