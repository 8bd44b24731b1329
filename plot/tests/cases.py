"""The analysis engine's table of cases (plot/analysis/cases.json), which
boxwave-plot and the viewer page are held to: makes each case's file and
says the exact texts it is answered with."""

import json
import os
import subprocess
from pathlib import Path

HERE = Path(__file__).resolve().parent
GOLDEN = Path(os.environ.get("BOXWAVE_GOLDEN_DIR", HERE.parent.parent / "tests" / "golden"))
GOLDEN_FILES = {"1d": "boxwave_1d.level1.Result.txt", "2d": "boxwave_2d.level1.Result.txt"}
# The programs that write the files of other levels (CTest passes the build's).
PROGRAMS = {"1d": os.environ.get("BOXWAVE_1D_BINARY"), "2d": os.environ.get("BOXWAVE_2D_BINARY")}
FULL = {"1D sweep": 231, "2D grid": 121}


ENGINE_CASES = HERE.parent / "analysis" / "cases.json"


def engine_table():
    return json.loads(ENGINE_CASES.read_text())["cases"]


def engine_level_text(case):
    """What the engine's document says of a case's level (its summary_level)."""
    if case.get("given") is not None:
        if case["given_n"] is None:
            return case["given_refusal"]
        return f"level {case['given_n']}, {case['given_how']}"
    if case["level"] is None:
        return f"no level found: {case['why']}"
    return f"level {case['level']}, {case['how']}"


def _run(program, level, directory):
    if not PROGRAMS[program]:
        raise RuntimeError(f"BOXWAVE_{program.upper()}_BINARY names no boxwave_{program} (CTest sets it)")
    run = directory / f"run-{program}-level{level}"
    run.mkdir(exist_ok=True)
    done = subprocess.run([PROGRAMS[program]], input=f"{level}\n0\n", cwd=run,
                          capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        raise RuntimeError(f"boxwave_{program} level {level} ended with {done.returncode}: {done.stderr}")
    return (run / "Result.txt").read_bytes()


def content(recipe, directory):
    """The bytes of a case's file; directory takes the runs of boxwave_2d."""
    if "golden" in recipe:
        data = (GOLDEN / GOLDEN_FILES[recipe["golden"]]).read_bytes()
    elif "level" in recipe:
        data = _run("2d", recipe["level"], directory)
    elif "level_1d" in recipe:
        data = _run("1d", recipe["level_1d"], directory)
    elif "hex" in recipe:
        data = bytes.fromhex(recipe["hex"])
    else:
        data = recipe["text"].encode("ascii")
    lines = data.split(b"\r\n")[:-1]
    if {"lines", "set", "patch", "swap", "cut", "times"} & recipe.keys():
        first, end = recipe.get("lines", (0, len(lines)))
        kept = lines[first:end]
        for run, text in recipe.get("times", {}).items():
            for number in range(int(run) * 21, min(int(run) * 21 + 21, len(kept))):
                kept[number] = text.encode("ascii") + kept[number][24:]
        for number, text in recipe.get("set", {}).items():
            kept[int(number)] = text.encode("ascii")
        for number, column, text in recipe.get("patch", ()):
            line = kept[number]
            kept[number] = line[:column] + text.encode("ascii") + line[column + len(text):]
        if "swap" in recipe:
            a, b = recipe["swap"]
            kept[a], kept[b] = kept[b], kept[a]
        data = b"".join(line + b"\r\n" for line in kept)
        if "cut" in recipe:
            data += lines[end][:recipe["cut"]]
    data *= recipe.get("repeat", 1)
    if recipe.get("lf") is True:
        data = data.replace(b"\r\n", b"\n")
    elif "lf" in recipe:
        first, end = recipe["lf"]
        *ended, rest = data.split(b"\r\n")
        data = b"".join(line + (b"\n" if first <= k < end else b"\r\n")
                        for k, line in enumerate(ended)) + rest
    data += recipe.get("append", "").encode("ascii")
    if recipe.get("bom"):
        data = b"\xef\xbb\xbf" + data
    return data[:len(data) - recipe.get("drop_end", 0)]


def write(case, directory, name="Result.txt"):
    """The case's file, written as directory/name."""
    path = Path(directory) / name
    path.write_bytes(content(case["file"], Path(directory)))
    return path


def summary(case):
    """The line that names the kind of file and its count of records."""
    full = FULL[case["kind"]]
    if case["records"] < full:
        return f"{case['kind']}, {case['records']} of {full} records: the run was cut short"
    return f"{case['kind']}, {case['records']} records"
