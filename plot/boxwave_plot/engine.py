"""What the analysis engine says of a result file: the one JSON document that
boxwave-references prints (plot/analysis/document.h), from the same C++ that
answers the viewer page, so that this command reads no file and decides no
level of its own.  Installed beside the package as
../libexec/boxwave/boxwave-references (relative to bin/); BOXWAVE_REFERENCES
names another (a build's)."""

import json
import os
import subprocess
from pathlib import Path

TOOL = "boxwave-references"
# The document writes numbers that are not finite as these words.
_NOT_FINITE = {"NaN": float("nan"), "Infinity": float("inf"), "-Infinity": float("-inf")}


class EngineMissing(Exception):
    """No boxwave-references to run, or it failed, with what to do."""


def tool(script):
    """The boxwave-references that goes with the plot command at script."""
    named = os.environ.get("BOXWAVE_REFERENCES")
    installed = Path(script).resolve().parent.parent / "libexec" / "boxwave" / TOOL
    path = Path(named) if named else installed
    if not path.is_file():
        raise EngineMissing(
            f"no {path}: the build makes {TOOL} (cmake --build BUILD --target {TOOL}); "
            f"set BOXWAVE_REFERENCES to it")
    return path


def _numbers(value):
    if isinstance(value, str):
        return _NOT_FINITE.get(value, value)
    if isinstance(value, list):
        return [_numbers(item) for item in value]
    if isinstance(value, dict):
        return {key: (item if key in _TEXTS else _numbers(item)) for key, item in value.items()}
    return value


# Members whose value is text, never a number.
_TEXTS = {"refusal", "kind", "program", "summary", "notes", "how", "why", "reply", "summary_level"}


def document(script, path, level=None):
    """The engine's document of the file at path, with a level as typed where one is given."""
    args = [str(tool(script)), "analyse"]
    if level is not None:
        args += ["--level", level]
    try:
        done = subprocess.run([*args, os.fspath(path)], capture_output=True, timeout=300)
    except OSError as error:  # not a program of this machine, say
        raise EngineMissing(f"cannot run {args[0]}: {error.strerror or error}") from None
    if done.returncode != 0:
        raise EngineMissing(done.stderr.decode(errors="replace").strip() or f"{TOOL} failed")
    return _numbers(json.loads(done.stdout))
