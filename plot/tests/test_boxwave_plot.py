"""boxwave-plot end to end: it draws both layouts, and answers each case of the
table that the viewer page answers too (cases.json): the kind and the whole
records of a file, a run cut short, the level of a 2D run, and the refusal of
what is not a result file."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
PLOT_DIR = HERE.parent
SCRIPT = PLOT_DIR / "boxwave-plot"
PYTHON = sys.executable

sys.path.insert(0, str(PLOT_DIR))
sys.path.insert(0, str(HERE))
import cases  # noqa: E402
from boxwave_plot.figures import grid_figure, sweep_figure  # noqa: E402
from boxwave_plot.level import find_level  # noqa: E402
from boxwave_plot.result_file import Sweep, parse  # noqa: E402
import numpy as np  # noqa: E402
from matplotlib.image import imread  # noqa: E402

GOLDEN_1D = cases.GOLDEN / cases.GOLDEN_FILES["1d"]
GOLDEN_2D = cases.GOLDEN / cases.GOLDEN_FILES["2d"]


def lines_of(path):
    return path.read_bytes().split(b"\r\n")[:-1]


def joined(lines):
    return b"".join(line + b"\r\n" for line in lines)


class Workspace(unittest.TestCase):
    def setUp(self):
        self.dir = Path(tempfile.mkdtemp(prefix="boxwave-plot-"))
        self.addCleanup(shutil.rmtree, self.dir)

    def run_plot(self, *args, command=(PYTHON, "-B", str(SCRIPT))):
        return subprocess.run([*command, *args], cwd=self.dir, capture_output=True,
                              text=True, timeout=120)


class ReadTests(unittest.TestCase):
    def test_numbers_come_back_as_written(self):
        sweep = parse(GOLDEN_1D.read_bytes())
        self.assertEqual(sweep.times[0], 0.05000000074505806)
        self.assertEqual(sweep.times[10], 1.05000001564622)
        self.assertEqual(sweep.x, [k / 20 for k in range(21)])
        self.assertEqual(sweep.density[10][10], 231.9053)
        grid = parse(GOLDEN_2D.read_bytes())
        self.assertEqual(grid.re_psi[5][5], 0.9988875)
        self.assertEqual(grid.re_psi[0][7], 0.0)

    def test_not_a_number_and_infinities(self):
        lines = lines_of(GOLDEN_2D)
        for index, text in ((12, b" NaN"), (13, b" Infinity"), (14, b" -Infinity")):
            lines[index] = lines[index][:24] + text.ljust(15)
        row = parse(joined(lines)).re_psi[1]
        self.assertNotEqual(row[1], row[1])
        self.assertEqual(row[2:4], [float("inf"), float("-inf")])


class DrawTests(Workspace):
    def check_png(self, path):
        self.assertEqual(path.read_bytes()[:8], b"\x89PNG\r\n\x1a\n")
        pixels = imread(path)
        height, width = pixels.shape[:2]
        self.assertGreaterEqual(width, 800)
        self.assertGreaterEqual(height, 350)
        # Drawn on: a good share of the picture differs from its background.
        background = pixels[0, 0]
        drawn = (abs(pixels - background).max(axis=2) > 0.1).mean()
        self.assertGreater(drawn, 0.05)

    def test_sweep_from_the_default_name(self):
        # Run through the script's own first line, whatever python3 comes first on PATH.
        shutil.copy(GOLDEN_1D, self.dir / "Result.txt")
        done = self.run_plot(command=(str(SCRIPT),))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.check_png(self.dir / "Result.png")

    def test_grid_png_and_svg(self):
        for name in ("grid.png", "grid.svg"):
            done = self.run_plot(str(GOLDEN_2D), "-o", name)
            self.assertEqual(done.returncode, 0, done.stderr)
        self.check_png(self.dir / "grid.png")
        svg = (self.dir / "grid.svg").read_bytes()
        self.assertIn(b"<svg", svg[:1000])
        self.assertEqual(sorted(p.name for p in self.dir.iterdir()), ["grid.png", "grid.svg"])

    def test_density_axis_by_span(self):
        # Level 1 climbs to 232 by 1.05 T: decades, each labelled.  The same
        # sweep held below 3 reads on a linear axis from 0.
        golden = parse(GOLDEN_1D.read_bytes())
        held = Sweep(golden.times, golden.x, [[min(d, 3.0) for d in run] for run in golden.density],
                     golden.reading)
        for case, sweep, scale, labelled in (("wide", golden, "symlog", {0, 0.01, 1, 10, 100}),
                                             ("moderate", held, "linear", {0, 1, 2, 3})):
            with self.subTest(case):
                figure = sweep_figure(sweep)
                figure.draw_without_rendering()
                for axis in figure.axes[:2]:
                    self.assertEqual(axis.get_yscale(), scale)
                profiles = figure.axes[0]
                ticks = {round(label.get_position()[1], 6) for label in profiles.get_yticklabels()
                         if label.get_text() and profiles.get_ylim()[0] <= label.get_position()[1]}
                self.assertLessEqual(labelled, ticks)

    def test_run_cut_short_draws_its_whole_records(self):
        # 4 runs of 21 nodes and 16 nodes of the fifth; the count in the title.
        sweep = parse(joined(lines_of(GOLDEN_1D)[:100]))
        figure = sweep_figure(sweep)
        profiles, centre = figure.axes[:2]
        drawn = [int(np.isfinite(line.get_ydata()).sum()) for line in profiles.get_lines()]
        self.assertEqual(drawn, [21, 21, 21, 21, 16])
        self.assertEqual(int(np.isfinite(centre.get_lines()[0].get_ydata()).sum()), 5)
        self.assertIn("1D sweep, 100 of 231 records: the run was cut short",
                      figure._suptitle.get_text())
        self.assertNotIn("NaN", figure._suptitle.get_text())

    def test_grid_cut_short_names_the_missing_nodes(self):
        grid = parse(joined(lines_of(GOLDEN_2D)[:60]))
        figure = grid_figure(grid, find_level(grid.re_psi))
        said = " ".join(text.get_text() for axis in figure.axes for text in axis.texts)
        self.assertIn("the 61 nodes from (5, 5) to (10, 10)\nare missing", said)
        self.assertNotIn("no mode", said)


@unittest.skipUnless(all(cases.PROGRAMS.values()), "BOXWAVE_1D_BINARY and BOXWAVE_2D_BINARY name no programs "
                     "(CTest sets them)")
class CaseTests(Workspace):
    def test_each_case_of_the_table(self):
        for case in cases.table():
            with self.subTest(case["name"]):
                for path in self.dir.iterdir():
                    if path.is_file():
                        path.unlink()
                cases.write(case, self.dir)
                done = self.run_plot("Result.txt")
                if "error" in case:
                    self.assertEqual((done.returncode, done.stdout, done.stderr),
                                     (1, "", f"boxwave-plot: Result.txt: {case['error']}\n"))
                    self.assertFalse((self.dir / "Result.png").exists())
                    continue
                said = cases.summary(case)
                if cases.level_text(case):
                    said += f"; {cases.level_text(case)}"
                notes = "".join(f"boxwave-plot: Result.txt: {note}\n" for note in case.get("notes", ()))
                self.assertEqual((done.returncode, done.stdout, done.stderr),
                                 (0, f"boxwave-plot: wrote Result.png ({said})\n", notes))
                self.assertTrue((self.dir / "Result.png").stat().st_size)


class CommandTests(Workspace):
    def run_2d(self, level):
        directory = self.dir / f"level{level}"
        directory.mkdir()
        return cases.write({"file": {"level": level}}, directory)

    @unittest.skipUnless(cases.PROGRAMS["2d"], "BOXWAVE_2D_BINARY names no boxwave_2d (CTest sets it)")
    def test_level_given_with_n(self):
        level2 = self.run_2d(2)
        for extra, named in ((["-n", "-1"], "level 1, given with -n; the records fit level 2"),
                             (["-n", "22"], "level 22, given with -n")):
            with self.subTest(extra=extra):
                done = self.run_plot(str(level2), "-o", "grid.png", *extra)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stdout,
                                 f"boxwave-plot: wrote grid.png (2D grid, 121 records; {named})\n")

    @unittest.skipUnless(os.environ.get("BOXWAVE_REFERENCES") and cases.PROGRAMS["2d"],
                         "BOXWAVE_REFERENCES names no boxwave-references (CTest sets it)")
    def test_table_of_the_numbers_behind_a_result(self):
        """--table writes boxwave-references' table for the level found or
        given; a level the records contradict, or cannot tell, writes nothing."""
        tool = os.environ["BOXWAVE_REFERENCES"]
        level22 = self.run_2d(22)
        for path, extra, level, program in ((GOLDEN_1D, [], 1, 1), (GOLDEN_2D, [], 1, 2),
                                            (level22, ["-n", "22"], 22, 2)):
            with self.subTest(path=path.name, extra=extra):
                done = self.run_plot(str(path), "-o", "picture.png", "--table", "numbers.csv", *extra)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertTrue(done.stdout.endswith("; numbers in numbers.csv)\n"), done.stdout)
                native = subprocess.run([tool, "records", str(program), str(level), str(path)],
                                        capture_output=True, check=True).stdout
                self.assertEqual((self.dir / "numbers.csv").read_bytes(), native)
        for path, extra, message in (
                (GOLDEN_1D, ["-n", "3"], "the records are not those of level 3: no table written"),
                (level22, [], "its nodes are those of level 2, but its values are not that level's: "
                              "give its level with -n (18, 22, 38, …)")):
            with self.subTest(path=path.name, extra=extra):
                for leftover in ("picture.png", "numbers.csv"):
                    (self.dir / leftover).unlink(missing_ok=True)
                done = self.run_plot(str(path), "-o", "picture.png", "--table", "numbers.csv", *extra)
                self.assertEqual((done.returncode, done.stderr), (1, f"boxwave-plot: {path}: {message}\n"))
                self.assertFalse((self.dir / "picture.png").exists() or (self.dir / "numbers.csv").exists())
        for option in (["--table", "numbers.csv"], ["--explain"]):
            missing = subprocess.run([PYTHON, "-B", str(SCRIPT), str(GOLDEN_1D), "-o", "picture.png", *option],
                                     cwd=self.dir, capture_output=True, text=True, timeout=120,
                                     env={**os.environ, "BOXWAVE_REFERENCES": str(self.dir / "none")})
            self.assertEqual(missing.returncode, 1)
            self.assertIn(f"{option[0]}: no ", missing.stderr)

    @unittest.skipUnless(os.environ.get("BOXWAVE_REFERENCES"), "BOXWAVE_REFERENCES names no boxwave-references")
    def test_explained_picture(self):
        """--explain draws the references below the picture, for either program."""
        for path in (GOLDEN_1D, GOLDEN_2D):
            with self.subTest(path=path.name):
                heights = []
                for extra in ([], ["--explain"]):
                    done = self.run_plot(str(path), "-o", "picture.png", *extra)
                    self.assertEqual(done.returncode, 0, done.stderr)
                    heights.append(imread(self.dir / "picture.png").shape[0])
                self.assertGreater(heights[1], 1.7 * heights[0])

    def test_refused_with_one_line_and_no_picture(self):
        for case, content, extra, message in (
                ("missing file", None, [], "boxwave-plot: Result.txt: cannot read it: No such file or directory\n"),
                ("picture name", GOLDEN_2D.read_bytes(), ["-o", "grid.pdf"],
                 "boxwave-plot: grid.pdf: the picture name must end in .png or .svg\n")):
            with self.subTest(case):
                result = self.dir / "Result.txt"
                result.unlink(missing_ok=True)
                if content is not None:
                    result.write_bytes(content)
                done = self.run_plot("Result.txt", *extra)
                self.assertEqual((done.returncode, done.stdout, done.stderr), (1, "", message))
                leftovers = {p.name for p in self.dir.iterdir()} - {"Result.txt"}
                self.assertEqual(leftovers, set())


if __name__ == "__main__":
    unittest.main()
