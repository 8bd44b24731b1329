"""boxwave-plot end to end: it draws the analysis engine's document of both
layouts, answers each case of the engine's table (plot/analysis/cases.json)
with the engine's words and numbers, and answers bad input with one line that
leaves nothing behind: no output replaces an input or another output."""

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
TOOL = os.environ.get("BOXWAVE_REFERENCES")

sys.path.insert(0, str(PLOT_DIR))
sys.path.insert(0, str(HERE))
import cases  # noqa: E402
from boxwave_plot import engine  # noqa: E402
from boxwave_plot.figures import grid_figure, sweep_figure  # noqa: E402
import numpy as np  # noqa: E402
from matplotlib.image import imread  # noqa: E402

GOLDEN_1D = cases.GOLDEN / cases.GOLDEN_FILES["1d"]
GOLDEN_2D = cases.GOLDEN / cases.GOLDEN_FILES["2d"]

needs_tool = unittest.skipUnless(TOOL, "BOXWAVE_REFERENCES names no boxwave-references (CTest sets it)")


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

    def document_of(self, data, level=None):
        path = self.dir / "document-input.txt"
        path.write_bytes(data)
        return engine.document(str(SCRIPT), path, level)

    def leftovers(self, *inputs):
        return {p.name for p in self.dir.iterdir() if not p.is_dir()} - set(inputs)


@needs_tool
class DocumentTests(Workspace):
    def test_numbers_come_back_as_written(self):
        sweep = self.document_of(GOLDEN_1D.read_bytes())["values"]
        self.assertEqual(sweep["t_over_T"][0], 0.05000000074505806)
        self.assertEqual(sweep["t_over_T"][10], 1.05000001564622)
        self.assertEqual(sweep["x"], [k / 20 for k in range(21)])
        self.assertEqual(sweep["density"][10][10], 231.9053)
        grid = self.document_of(GOLDEN_2D.read_bytes())["values"]["re_psi"]
        self.assertEqual(grid[5][5], 0.9988875)
        self.assertEqual(grid[0][7], 0.0)

    def test_every_split_is_the_engines(self):
        # The views print the error's parts as the engine gives them, each the
        # difference of two references: of each 1D run's norm, of the 2D
        # grid's ratio and of each of its nodes.
        for norm in self.document_of(GOLDEN_1D.read_bytes())["references"]["norms"]:
            self.assertEqual(norm["space"], norm["grid_norm"] - norm["continuum_norm"])
            self.assertEqual(norm["time_step"], norm["euler_norm"] - norm["grid_norm"])
            self.assertEqual(norm["rounding"], norm["file_norm"] - norm["euler_norm"])
        references = self.document_of(GOLDEN_2D.read_bytes())["references"]
        grid = references["grid"]
        self.assertEqual(grid["space"], grid["grid_ratio"] - grid["continuum_ratio"])
        self.assertEqual(grid["time_step"], grid["euler_ratio"] - grid["grid_ratio"])
        self.assertEqual(grid["rounding_low"], grid["file_ratio_low"] - grid["euler_ratio"])
        self.assertEqual(grid["rounding_high"], grid["file_ratio_high"] - grid["euler_ratio"])
        ratios = references["ratios"]
        self.assertEqual(ratios["rounding"], [r - grid["euler_ratio"] for r in ratios["file_ratio"]])

    def test_not_a_number_and_infinities(self):
        lines = lines_of(GOLDEN_2D)
        for index, text in ((12, b" NaN"), (13, b" Infinity"), (14, b" -Infinity")):
            lines[index] = lines[index][:24] + text.ljust(15)
        document = self.document_of(joined(lines))
        row = document["values"]["re_psi"][1]
        self.assertNotEqual(row[1], row[1])
        self.assertEqual(row[2:4], [float("inf"), float("-inf")])
        self.assertEqual(document["left_out"], 3)


@needs_tool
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
        golden = self.document_of(GOLDEN_1D.read_bytes())
        held = {**golden, "values": {**golden["values"],
                                     "density": [[min(d, 3.0) for d in run] for run in golden["values"]["density"]]}}
        for case, document, scale, labelled in (("wide", golden, "symlog", {0, 0.01, 1, 10, 100}),
                                                ("moderate", held, "linear", {0, 1, 2, 3})):
            with self.subTest(case):
                figure = sweep_figure(document)
                figure.draw_without_rendering()
                for axis in figure.axes[:2]:
                    self.assertEqual(axis.get_yscale(), scale)
                profiles = figure.axes[0]
                ticks = {round(label.get_position()[1], 6) for label in profiles.get_yticklabels()
                         if label.get_text() and profiles.get_ylim()[0] <= label.get_position()[1]}
                self.assertLessEqual(labelled, ticks)

    def test_run_cut_short_draws_its_whole_records(self):
        # 4 runs of 21 nodes and 16 nodes of the fifth; the count in the title.
        figure = sweep_figure(self.document_of(joined(lines_of(GOLDEN_1D)[:100])))
        profiles, centre = figure.axes[:2]
        drawn = [int(np.isfinite(line.get_ydata()).sum()) for line in profiles.get_lines()]
        self.assertEqual(drawn, [21, 21, 21, 21, 16])
        self.assertEqual(int(np.isfinite(centre.get_lines()[0].get_ydata()).sum()), 5)
        self.assertIn("1D sweep, 100 of 231 records: the run was cut short",
                      figure._suptitle.get_text())
        self.assertNotIn("NaN", figure._suptitle.get_text())

    def test_grid_cut_short_names_the_missing_nodes(self):
        figure = grid_figure(self.document_of(joined(lines_of(GOLDEN_2D)[:60])))
        said = " ".join(text.get_text() for axis in figure.axes for text in axis.texts)
        self.assertIn("the 61 nodes from (5, 5) to (10, 10)\nare missing", said)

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


@needs_tool
@unittest.skipUnless(all(cases.PROGRAMS.values()), "BOXWAVE_1D_BINARY and BOXWAVE_2D_BINARY name no programs "
                     "(CTest sets them)")
class CaseTests(Workspace):
    def test_each_case_of_the_engines_table(self):
        """The engine's words for every row, and where a level is explained,
        the numbers of --table: those of the viewer page's CSV."""
        for case in cases.engine_table():
            with self.subTest(case["name"]):
                for path in self.dir.iterdir():
                    if path.is_file():
                        path.unlink()
                cases.write(case, self.dir)
                given = ["-n", case["given"]] if "given" in case else []
                explained = case.get("given_n", case.get("level")) if "refusal" not in case else None
                table = ["--table", "numbers.csv"] if explained is not None else []
                done = self.run_plot("Result.txt", *given, *table)
                refusal = case.get("refusal") or (case.get("given_refusal") if case.get("given_n") is None else None)
                if refusal:
                    self.assertEqual((done.returncode, done.stdout, done.stderr),
                                     (1, "", f"boxwave-plot: Result.txt: {refusal}\n"))
                    self.assertEqual(self.leftovers("Result.txt"), set())
                    continue
                said = f"{cases.summary(case)}; {cases.engine_level_text(case)}"
                if table:
                    said += "; numbers in numbers.csv"
                notes = "".join(f"boxwave-plot: Result.txt: {note}\n" for note in case.get("notes", ()))
                self.assertEqual((done.returncode, done.stdout, done.stderr),
                                 (0, f"boxwave-plot: wrote Result.png ({said})\n", notes))
                self.assertTrue((self.dir / "Result.png").stat().st_size)
                if table:
                    program = 1 if case["kind"] == "1D sweep" else 2
                    page = subprocess.run([TOOL, "records", str(program), str(explained), "Result.txt"],
                                          cwd=self.dir, capture_output=True, check=True).stdout
                    self.assertEqual((self.dir / "numbers.csv").read_bytes(), page)


class CommandTests(Workspace):
    def refused(self, args, message, inputs=("Result.txt",)):
        done = self.run_plot(*args)
        self.assertEqual((done.returncode, done.stdout, done.stderr), (1, "", f"boxwave-plot: {message}\n"))
        self.assertEqual(self.leftovers(*inputs), set())

    def test_refused_with_one_line_and_no_picture(self):
        for case, content, extra, message in (
                ("missing file", None, [], "Result.txt: cannot read it: No such file or directory"),
                ("picture name", GOLDEN_2D.read_bytes(), ["-o", "grid.pdf"],
                 "grid.pdf: the picture name must end in .png or .svg")):
            with self.subTest(case):
                result = self.dir / "Result.txt"
                result.unlink(missing_ok=True)
                if content is not None:
                    result.write_bytes(content)
                self.refused(["Result.txt", *extra], message, inputs=("Result.txt",) if content else ())

    def test_no_output_replaces_an_input_or_another_output(self):
        result = self.dir / "Result.txt"
        result.write_bytes(GOLDEN_2D.read_bytes())
        (self.dir / "link.txt").symlink_to("Result.txt")
        (self.dir / "link.png").symlink_to("Result.txt")
        for args, message in (
                (["--table", "Result.txt"], "Result.txt: the table would replace the result file"),
                (["--table", "link.txt"], "link.txt: the table would replace the result file"),
                (["-o", "link.png"], "link.png: the picture would replace the result file"),
                (["-o", "p.png", "--table", "p.png"], "p.png: the table would replace the picture"),
                (["-o", "p.png", "--table", "nodir/x.csv"],
                 "nodir/x.csv: cannot write the table: No such file or directory")):
            with self.subTest(args=args):
                self.refused(["Result.txt", *args], message, inputs=("Result.txt", "link.txt", "link.png"))
                self.assertEqual(result.read_bytes(), GOLDEN_2D.read_bytes())

    @needs_tool
    def test_level_refused_writes_nothing(self):
        (self.dir / "Result.txt").write_bytes(GOLDEN_1D.read_bytes())
        self.refused(["Result.txt", "-o", "p.png", "--table", "t.csv", "-n", "3"],
                     "Result.txt: level 3 is refused: the records are those of a run of level 1, not of level 3")

    def test_without_the_helper_it_says_what_to_do(self):
        (self.dir / "Result.txt").write_bytes(GOLDEN_1D.read_bytes())
        done = subprocess.run([PYTHON, "-B", str(SCRIPT), "Result.txt"], cwd=self.dir, capture_output=True,
                              text=True, timeout=120, env={**os.environ, "BOXWAVE_REFERENCES": str(self.dir / "none")})
        self.assertEqual(done.returncode, 1)
        self.assertTrue(done.stderr.startswith(f"boxwave-plot: no {self.dir / 'none'}: the build makes "
                                               "boxwave-references"), done.stderr)
        self.assertEqual(self.leftovers("Result.txt"), set())
        # A helper that is no program of this machine is named in words too.
        (self.dir / "not-a-program").write_bytes(b"\x7fELF\x02\x01\x01" + bytes(60))
        (self.dir / "not-a-program").chmod(0o755)
        done = subprocess.run([PYTHON, "-B", str(SCRIPT), "Result.txt"], cwd=self.dir, capture_output=True,
                              text=True, timeout=120,
                              env={**os.environ, "BOXWAVE_REFERENCES": str(self.dir / "not-a-program")})
        self.assertEqual((done.returncode, done.stdout), (1, ""))
        self.assertTrue(done.stderr.startswith(f"boxwave-plot: cannot run {self.dir / 'not-a-program'}: "),
                        done.stderr)
        self.assertEqual(done.stderr.count("\n"), 1)

    @needs_tool
    def test_the_helpers_levels_are_read_as_the_programs_read_them(self):
        """boxwave-references' tables take LEVEL by the programs' reply rules:
        no level reduced modulo 2³² or cut at its first letter."""
        for level, report in (("4294967301", "severe (64)"), ("5x", "severe (59)")):
            done = subprocess.run([TOOL, "records", "2", level, str(GOLDEN_2D)], capture_output=True, text=True)
            self.assertEqual((done.returncode, done.stdout), (2, ""))
            self.assertTrue(done.stderr.startswith(f"boxwave-references: the level '{level}' is refused as the "
                                                   f"programs refuse it: boxwave: {report}"), done.stderr)
        thousand = subprocess.run([TOOL, "curve", "1e3"], capture_output=True, text=True, check=True).stdout
        self.assertEqual(thousand, subprocess.run([TOOL, "curve", "1000"], capture_output=True, text=True,
                                                  check=True).stdout)

    @needs_tool
    def test_large_t_over_t_and_infinite_densities_say_nothing_more(self):
        lines = lines_of(GOLDEN_1D)
        for number in range(210, 231):
            lines[number] = b"  9.900000000000000E+300" + lines[number][24:]
        lines[5] = lines[5][:48] + b" Infinity".ljust(15)
        (self.dir / "Result.txt").write_bytes(joined(lines))
        for extra in ([], ["--explain"]):
            with self.subTest(extra=extra):
                done = self.run_plot("Result.txt", *extra)
                self.assertEqual((done.returncode, done.stderr), (0, ""))
                self.assertEqual(done.stdout, "boxwave-plot: wrote Result.png (1D sweep, 231 records; "
                                              "level 1, found in the densities)\n")

    @needs_tool
    def test_names_long_and_strange(self):
        long_name = "r" * 246 + ".txt"
        (self.dir / long_name).write_bytes(GOLDEN_2D.read_bytes())
        done = self.run_plot(long_name)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue((self.dir / ("r" * 246 + ".png")).stat().st_size)
        self.refused([long_name, "-o", "p" * 300 + ".png"],
                     f"{'p' * 300}.png: cannot write the picture: its name is too long for the file system",
                     inputs=(long_name, "r" * 246 + ".png"))
        strange = "\x1b[31mred\n.txt"
        (self.dir / strange).write_bytes(GOLDEN_2D.read_bytes())
        done = self.run_plot(strange)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(done.stdout.startswith("boxwave-plot: wrote '\\x1b[31mred\\n.png' (2D grid"), done.stdout)
        self.assertEqual(done.stdout.count("\n"), 1)


if __name__ == "__main__":
    unittest.main()
