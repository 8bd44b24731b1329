"""boxwave-plot end to end: it draws both layouts, finds the level of a 2D run,
and refuses what is not a result file."""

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
GOLDEN = Path(os.environ.get("BOXWAVE_GOLDEN_DIR", PLOT_DIR.parent / "tests" / "golden"))
GOLDEN_1D = GOLDEN / "boxwave_1d.level1.Result.txt"
GOLDEN_2D = GOLDEN / "boxwave_2d.level1.Result.txt"
# The program that writes the 2D files of other levels (CTest passes the build's).
BOXWAVE_2D = os.environ.get("BOXWAVE_2D_BINARY")

sys.path.insert(0, str(PLOT_DIR))
from boxwave_plot.figures import sweep_figure  # noqa: E402
from boxwave_plot.level import find_level  # noqa: E402
from boxwave_plot.result_file import Sweep, parse  # noqa: E402
from matplotlib.image import imread  # noqa: E402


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
        held = Sweep(golden.times, golden.x, [[min(d, 3.0) for d in run] for run in golden.density])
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


def refusals():
    sweep, grid = lines_of(GOLDEN_1D), lines_of(GOLDEN_2D)
    swapped_x = sweep[:3] + [sweep[4], sweep[3]] + sweep[5:]
    other_t = sweep[:5] + [sweep[30][:24] + sweep[5][24:]] + sweep[6:]
    swapped_node = grid[:20] + [grid[21], grid[20]] + grid[22:]
    inf_text = sweep[:7] + [sweep[7][:48] + b" inf".ljust(15)] + sweep[8:]
    # (case, content of Result.txt or None, extra arguments, part of the message)
    return [
        ("missing file", None, [], "Result.txt: cannot read it"),
        ("empty file", b"", [], "the file is empty"),
        ("other text", b"hello\r\n", [], "line 1 is 5 characters wide"),
        ("binary", b"\x89PNG\r\n\x1a\n", [], "not ASCII"),
        ("LF line ends", joined(grid).replace(b"\r\n", b"\n"), [], "line 1 does not end with CR LF"),
        ("mixed widths", joined(sweep[:1] + grid[1:2] + sweep[2:]), [],
         "line 2 is 39 characters wide where line 1 has 63"),
        ("field not as written", joined(inf_text), [], "line 8: density field 'inf'"),
        ("runs missing", joined(sweep[:210]), [], "210 records; a 1D sweep has 231"),
        ("nodes out of order", joined(swapped_x), [], "line 4: x = 0.200000000000000 where node 3"),
        ("time changes in a run", joined(other_t), [], "line 6: t/T 0.150000002235174 differs"),
        ("grid record missing", joined(grid[:120]), [], "120 records; a 2D grid has 121"),
        ("grid out of order", joined(swapped_node), [], "line 21: node (1, 10) where (1, 9) belongs"),
        ("no CR LF at the end", joined(grid)[:-2], [], "last line is torn: 39 characters without CR LF"),
        ("short last line", joined(sweep)[:-40] + b"\r\n", [],
         "last line is torn: 25 characters where a record has 63"),
        ("picture name", joined(grid), ["-o", "grid.pdf"], "must end in .png or .svg"),
    ]


@unittest.skipUnless(BOXWAVE_2D, "BOXWAVE_2D_BINARY names no boxwave_2d (CTest sets it)")
class LevelTests(Workspace):
    def run_2d(self, level):
        """Result.txt of a boxwave_2d run of that level, in a directory of its own."""
        directory = self.dir / f"level{level}"
        directory.mkdir()
        done = subprocess.run([BOXWAVE_2D], input=f"{level}\n0\n", cwd=directory,
                              capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        return directory / "Result.txt"

    def test_level_found_in_the_records(self):
        # On 10 x 10 intervals level 11 has the nodes of 9 and -3 those of 3;
        # 10 leaves rounding noise and 0 NaN.
        cases = [(n, n) for n in range(1, 10)] + [(11, 9), (-3, 3), (10, None), (0, None)]
        for level, found in cases:
            with self.subTest(level=level):
                grid = parse(self.run_2d(level).read_bytes())
                self.assertEqual(find_level(grid.re_psi).n, found)

    def test_the_command_names_the_level_drawn(self):
        level2, level0 = self.run_2d(2), self.run_2d(0)
        for file, extra, named in (
                (level2, [], "(level 2, found in the records)"),
                (level2, ["-n", "-1"], "(level 1, given with -n; the records fit level 2)"),
                (level2, ["-n", "22"], "(level 22, given with -n)"),
                (level0, [], "(no level found: every value inside the walls is NaN or infinite)")):
            with self.subTest(file=file.parent.name, extra=extra):
                done = self.run_plot(str(file), "-o", "grid.png", *extra)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stdout, f"boxwave-plot: wrote grid.png {named}\n")
                self.assertTrue((self.dir / "grid.png").stat().st_size)


class RefuseTests(Workspace):
    def test_refused_with_one_line_and_no_picture(self):
        for case, content, extra, message in refusals():
            with self.subTest(case):
                result = self.dir / "Result.txt"
                result.unlink(missing_ok=True)
                if content is not None:
                    result.write_bytes(content)
                done = self.run_plot("Result.txt", *extra)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stdout, "")
                self.assertIn(message, done.stderr)
                self.assertRegex(done.stderr, r"\Aboxwave-plot: [^\n]+\n\Z")
                leftovers = {p.name for p in self.dir.iterdir()} - {"Result.txt"}
                self.assertEqual(leftovers, set())


if __name__ == "__main__":
    unittest.main()
