// Both programs end to end: the dialogue, Result.txt and the exit status, as
// a user gets them.
#include <gtest/gtest.h>

#include <sched.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/run_program.h"

namespace {

using namespace test_support;

const std::string boxwave_1d = program_command("BOXWAVE_1D_COMMAND", BOXWAVE_1D_BINARY);
const std::string boxwave_2d = program_command("BOXWAVE_2D_COMMAND", BOXWAVE_2D_BINARY);

struct Program {
  const char* name;
  std::string binary;
  std::string dialogue;  // standard output of a normal run
};

const Program programs[] = {
    {"boxwave_1d", boxwave_1d, golden_dialogue("boxwave_1d")},
    {"boxwave_2d", boxwave_2d, golden_dialogue("boxwave_2d")},
};

struct Outcome {
  RunResult result;
  std::string file;  // Result.txt, or "<none>"
};

Outcome run(const std::string& binary, const std::string& input, InputKind kind = InputKind::pipe) {
  TempDir dir;
  RunOptions options;
  options.directory = dir.path();
  options.input = input;
  options.input_kind = kind;
  Outcome r{run_program(binary, options), "<none>"};
  if (file_exists(dir.file("Result.txt"))) r.file = read_file(dir.file("Result.txt"));
  return r;
}

TEST(Programs, LevelOneGivesTheExactFileAndDialogueFromEveryKindOfInput) {
  for (const Program& p : programs) {
    const std::string expected = golden(p.name);
    for (InputKind kind : {InputKind::file, InputKind::pipe, InputKind::terminal}) {
      // wine puts a console of its own between a Linux terminal and the
      // program, which the typing of run_program cannot drive.
      if (kind == InputKind::terminal && windows_target()) continue;
      SCOPED_TRACE(std::string(p.name) + " input kind " + std::to_string(static_cast<int>(kind)));
      Outcome r = run(p.binary, "1\n0\n", kind);
      EXPECT_EQ(r.result.status, 0);
      EXPECT_EQ(r.result.out, p.dialogue);
      EXPECT_EQ(r.result.err, "");
      EXPECT_TRUE(r.file == expected) << "Result.txt differs from the golden file";
    }
  }
}

// The sweep of boxwave_1d is shared among the processors the process may run
// on: on one processor, on every one, and where no thread can be started, the
// same bytes.
TEST(Boxwave1d, EveryShareOfTheSweepAmongThreadsWritesTheGoldenFile) {
  const std::string expected = golden("boxwave_1d");
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  struct Case {
    const char* what;
    std::string binary;
    const cpu_set_t* affinity;
  };
  std::vector<Case> cases = {{"one processor", boxwave_1d, &one}, {"every processor", boxwave_1d, &all}};
  // The variant is a build of this machine's, not of the target's.
  if (std::getenv("BOXWAVE_1D_COMMAND") == nullptr)
    cases.push_back({"no thread can be started", BOXWAVE_1D_THREADLESS_BINARY, &all});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    RunOptions options;
    options.directory = dir.path();
    options.input = "1\n0\n";
    const cpu_set_t* affinity = c.affinity;
    options.in_child = [affinity] { sched_setaffinity(0, sizeof *affinity, affinity); };
    const RunResult r = run_program(c.binary, options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, golden_dialogue("boxwave_1d"));
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(file_exists(dir.file("Result.txt")) && read_file(dir.file("Result.txt")) == expected)
        << "Result.txt differs from the golden file";
  }
}

TEST(Programs, NegativeLevelWritesTheRecordsOfItsAbsoluteValue) {
  for (const Program& p : programs) {
    SCOPED_TRACE(p.name);
    Outcome plus = run(p.binary, "3\n0\n"), minus = run(p.binary, "-3\n0\n");
    EXPECT_EQ(plus.result.status, 0);
    EXPECT_EQ(minus.result.status, 0);
    EXPECT_TRUE(plus.file == minus.file);
    EXPECT_NE(plus.file, golden(p.name));
  }
}

// Fields of a 1D record: t/T, x, density.
struct Record1d {
  double t, x;
  std::string t_text, density_text;
};

Record1d parse_1d(const std::string& line) {
  return {std::strtod(line.substr(0, 24).c_str(), nullptr), std::strtod(line.substr(24, 24).c_str(), nullptr),
          line.substr(0, 24), line.substr(48, 15)};
}

TEST(Boxwave1d, ExtremeLevelsStillSweepElevenRunsOfTwentyOneRecords) {
  for (const char* level : {"2147483647", "-2147483648", "7"}) {
    SCOPED_TRACE(level);
    Outcome r = run(boxwave_1d, std::string(level) + "\n0\n");
    ASSERT_EQ(r.result.status, 0);
    const auto lines = lines_of(r.file);
    ASSERT_EQ(lines.size(), 231u);
    ASSERT_EQ(r.file.size(), 15015u);
    for (int run_index = 0; run_index < 11; ++run_index) {
      const Record1d first = parse_1d(lines[run_index * 21]);
      EXPECT_NEAR(first.t, 0.05 + 0.1 * run_index, 1e-7);
      for (int k = 0; k <= 20; ++k) {
        const std::string& line = lines[run_index * 21 + k];
        ASSERT_EQ(line.size(), 63u);
        const Record1d rec = parse_1d(line);
        EXPECT_EQ(rec.t_text, first.t_text);
        EXPECT_EQ(rec.x, k / 20.0) << line;
        if (k == 0 || k == 20) {
          EXPECT_EQ(rec.density_text, "  0.0000000E+00");
        }
      }
    }
  }
}

TEST(Boxwave1d, LevelZeroIsRefusedAndLeavesAnExistingResultAlone) {
  for (const char* reply : {"0\n", ",\n", "/\n"}) {
    SCOPED_TRACE(reply);
    TempDir dir;
    write_file(dir.file("Result.txt"), "earlier results\r\n");
    RunOptions options;
    options.directory = dir.path();
    options.input = reply;
    RunResult r = run_program(boxwave_1d, options);
    EXPECT_EQ(r.status, 180);
    EXPECT_EQ(r.out, golden_prompt("boxwave_1d"));
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "boxwave: severe (180): the energy level must not be 0");
    EXPECT_EQ(read_file(dir.file("Result.txt")), "earlier results\r\n");
  }
  Outcome fresh = run(boxwave_1d, "0\n");
  EXPECT_EQ(fresh.result.status, 180);
  EXPECT_EQ(fresh.file, "<none>");
}

TEST(Boxwave2d, RecordsComeInNodeOrderWithZeroWalls) {
  Outcome r = run(boxwave_2d, "2\n0\n");
  ASSERT_EQ(r.result.status, 0);
  const auto lines = lines_of(r.file);
  ASSERT_EQ(lines.size(), 121u);
  for (int i = 0, n = 0; i <= 10; ++i) {
    for (int j = 0; j <= 10; ++j, ++n) {
      const std::string& line = lines[n];
      ASSERT_EQ(line.size(), 39u);
      EXPECT_EQ(std::atoi(line.substr(0, 12).c_str()), i);
      EXPECT_EQ(std::atoi(line.substr(12, 12).c_str()), j);
      if (i == 0 || j == 0 || i == 10 || j == 10) {
        EXPECT_EQ(line.substr(24), "  0.0000000E+00");
      }
    }
  }
}

// The discrete Laplacian keeps sin(nπx)·sin(nπy) on the nodes as an
// eigenvector, with eigenvalue −(8/h²)·sin²(nπh/2), so every explicit step
// multiplies it by g = 1 − i·Δt·(4/h²)·sin²(nπh/2).  After the N steps of one
// period Re ψ is Re(g^N) times the eigenstate: a little below it, by the
// scheme's phase lag (its slight growth |g|^N > 1 does not make up for it).
TEST(Boxwave2d, EachLevelEndsOnItsEigenstateTimesTheSchemesTurn) {
  const double h = 0.1, steps = 90000;
  for (int level : {1, 2, 3, 4, -3}) {
    SCOPED_TRACE(level);
    Outcome r = run(boxwave_2d, std::to_string(level) + "\n0\n");
    ASSERT_EQ(r.result.status, 0);
    const auto lines = lines_of(r.file);
    ASSERT_EQ(lines.size(), 121u);
    const double k = level * std::numbers::pi, dt = 2 * std::numbers::pi / (k * k) / steps;
    const double s = std::sin(k * h / 2);
    const std::complex<double> g(1, -dt * 4 / (h * h) * s * s);
    const double turn = std::pow(g, steps).real();
    EXPECT_LT(turn, 1.0);
    for (int i = 1; i < 10; ++i) {
      for (int j = 1; j < 10; ++j) {
        const double value = std::strtod(lines[i * 11 + j].substr(24).c_str(), nullptr);
        const double eigenstate = std::sin(k * i * h) * std::sin(k * j * h);
        EXPECT_NEAR(value, turn * eigenstate, 1e-5) << i << "," << j;
      }
    }
  }
}

TEST(Boxwave2d, LevelZeroRunsToTheEndWithNotANumberInside) {
  Outcome r = run(boxwave_2d, "0\n0\n");
  EXPECT_EQ(r.result.status, 0);
  EXPECT_EQ(r.result.err, "");
  const auto lines = lines_of(r.file);
  ASSERT_EQ(lines.size(), 121u);
  for (int i = 0, n = 0; i <= 10; ++i) {
    for (int j = 0; j <= 10; ++j, ++n) {
      const bool wall = i == 0 || j == 0 || i == 10 || j == 10;
      EXPECT_EQ(lines[n].substr(24), wall ? "  0.0000000E+00" : " NaN           ") << i << "," << j;
    }
  }
}

// scripts/test_windows.sh also runs the programs beside a planted library
// and has wine prefer it to its own.
TEST(Programs, ADbghelpInTheWorkingDirectoryIsNeverLoaded) {
  const char* planted = std::getenv("BOXWAVE_PLANTED_DBGHELP");
  if (!windows_target() || planted == nullptr)
    GTEST_SKIP() << "the Windows programs' image-help library, planted by scripts/test_windows.sh";
  TempDir dir;
  write_file(dir.file("dbghelp.dll"), read_file(planted));
  RunOptions options;
  options.directory = dir.path();
  options.input = "";  // end of input: a severe report with its traceback
  const RunResult r = run_program(boxwave_2d, options);
  EXPECT_EQ(r.status, 24);
  EXPECT_FALSE(file_exists(dir.file("planted_dbghelp_was_loaded")));
  // The traceback follows the report line, with rows of the program.
  EXPECT_EQ(r.err.substr(r.err.find('\n') + 1, 7), "Image  ") << r.err;
  EXPECT_NE(r.err.find("boxwave_2d.exe"), std::string::npos) << r.err;
}

}  // namespace
