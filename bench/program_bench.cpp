// Times both programs against the direct ports of their time steps
// (direct_port_*.cpp): whole programs, started as a user starts them, with
// the dialogue "1", "0" from a pipe and all records written to Result.txt in
// a directory of their own.  The direct port and the program run in pairs,
// the order alternating from pair to pair; the ratio of each pair is the
// program's time over the port's, and the median of the ratios is the result.
// Each run is started by posix_spawn; besides its wall time the processor
// time (user and system) of the whole process is taken.  Then the programs
// without their time steps (the time outside them), in turns with two
// references: a small C program that does the same console and file work
// (reference_c_program.c) and /bin/true.  Then the kernels alone, in this
// process, on every instruction set the processor supports, beside the
// WebAssembly module under node where the build makes it and in the viewer
// page in headless Chromium where the build makes the page
// (page_bench.py), and the record cycles alone, in this process.
//
// Usage: program_bench [pairs]   (default 21)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "boxwave_1d/sweep.h"
#include "boxwave_1d/time_steps.h"
#include "boxwave_2d/level.h"
#include "boxwave_2d/time_steps.h"
#include "runtime/unit_table.h"
#include "textio/result_file.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The wall time of one run of a program, from its start to its exit, and the
// processor time (user and system) the whole process spent.
struct Times {
  double wall, cpu;
};

// Runs `binary` in `dir`, started by posix_spawn, with "1\n0\n" on a pipe as
// standard input and its output discarded.
Times run_once(const std::string& binary, const fs::path& dir) {
  int in[2];
  if (pipe(in) != 0) std::perror("pipe"), std::exit(2);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_addclose(&actions, in[0]);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  char* const argv[] = {const_cast<char*>(binary.c_str()), nullptr};
  const Clock::time_point start = Clock::now();
  pid_t pid;
  const int failed = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) std::fprintf(stderr, "%s: %s\n", binary.c_str(), std::strerror(failed)), std::exit(2);
  close(in[0]);
  const char dialogue[] = "1\n0\n";
  if (write(in[1], dialogue, sizeof dialogue - 1) != sizeof dialogue - 1 && errno != EPIPE) std::perror("write");
  close(in[1]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double wall = seconds_since(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed (status %d)\n", binary.c_str(), status);
    std::exit(2);
  }
  const auto seconds = [](timeval t) { return t.tv_sec + 1e-6 * t.tv_usec; };
  return {wall, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

struct Pair {
  const char* name;
  std::string direct, program;
};

void compare(const Pair& p, int pairs, const fs::path& scratch) {
  const fs::path dir_direct = scratch / (std::string(p.name) + ".direct");
  const fs::path dir_program = scratch / (std::string(p.name) + ".program");
  fs::create_directories(dir_direct);
  fs::create_directories(dir_program);

  run_once(p.direct, dir_direct);  // warm-up, and the outputs must agree
  run_once(p.program, dir_program);
  if (read_all(dir_direct / "Result.txt") != read_all(dir_program / "Result.txt")) {
    std::fprintf(stderr, "%s: Result.txt differs from the direct port's\n", p.name);
    std::exit(1);
  }

  std::vector<double> direct, program, ratio, direct_cpu, program_cpu;
  for (int k = 0; k < pairs; ++k) {
    Times td, tp;
    if (k % 2 == 0) {
      td = run_once(p.direct, dir_direct);
      tp = run_once(p.program, dir_program);
    } else {
      tp = run_once(p.program, dir_program);
      td = run_once(p.direct, dir_direct);
    }
    direct.push_back(td.wall);
    program.push_back(tp.wall);
    ratio.push_back(tp.wall / td.wall);
    direct_cpu.push_back(td.cpu);
    program_cpu.push_back(tp.cpu);
  }
  std::printf("%-11s direct port %7.1f ms   program %7.1f ms   ratio %.3f  (median of %d pairs; range %.3f..%.3f)\n",
              p.name, 1e3 * median(direct), 1e3 * median(program), median(ratio), pairs,
              *std::min_element(ratio.begin(), ratio.end()), *std::max_element(ratio.begin(), ratio.end()));
  std::printf("%-11s processor time (user + system): direct port %7.2f ms   program %7.2f ms\n", "",
              1e3 * median(direct_cpu), 1e3 * median(program_cpu));
}

// The parameters of level 1 as the programs compute them.
constexpr double PI = boxwave_1d::PI_OF_PROGRAM;

// The sweep of level 1, its runs in the program's groups.
double time_sweep_1d(boxwave_1d::StepKernel run) {
  static numerics::Complex32 psi[2001], psinew[2001];
  const double period = boxwave_1d::quantities_of(1, PI, 1.0).PERIOD;
  const Clock::time_point start = Clock::now();
  double tend = boxwave_1d::first_end(period);
  while (boxwave_1d::sweep_goes_on(period, tend)) {
    for (auto& z : psinew) z = {0, 0};
    for (auto& z : psi) z = {1, 0};
    boxwave_1d::Run group[boxwave_1d::runs_per_group];
    std::size_t runs = 0;
    for (; runs < std::size(group) && boxwave_1d::sweep_goes_on(period, tend); ++runs) {
      group[runs] = {psi + 21 * runs, psinew + 21 * runs, tend / 90000};
      tend = boxwave_1d::next_end(period, tend);
    }
    run({group, runs}, 20, 90000, {0, 1}, 1.0 / 20);
  }
  return seconds_since(start);
}

double time_run_2d(boxwave_2d::StepKernel run) {
  static boxwave_2d::Grid psi, psinew;
  const double period = boxwave_2d::quantities_of(1, PI, 1.0).PERIOD;
  for (int i = 0; i <= 100; ++i) {
    for (int j = 0; j <= 100; ++j) {
      const bool inside = i <= 10 && j <= 10;
      psi[i][j] = {inside ? static_cast<float>(std::sin(PI * i / 10) * std::sin(PI * j / 10)) : 0.0f, 0};
      psinew[i][j] = {0, 0};
    }
  }
  const Clock::time_point start = Clock::now();
  run(psi, psinew, 10, 90000, period / 90000, {0, 1}, 1.0 / 10);
  return seconds_since(start);
}

// The record cycles of a whole run of each program, in this process: for
// every record the open by name (full path, probe, identity check) and the
// write of one line, into Result.txt of a directory of their own.  The first
// open creates the file; the rest find it connected.
double time_records(const fs::path& dir, int records) {
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < records; ++i) {
    textio::open_result_file("Result.txt", "Replace");
    textio::write_result_record({textio::value_of(0.05), textio::value_of(i / 20.0), textio::value_of(0.5f)});
  }
  const double t = seconds_since(start);
  runtime::FileUnit* unit = runtime::unit_table().find(textio::result_unit);
  unit->close(*unit);
  fs::current_path(here);
  return t;
}

template <class Kernels, class Time>
void time_kernels(const char* what, const Kernels& kernels, Time time) {
  for (const auto& k : kernels) {
    if (!k.supported) {
      std::printf("%-11s %-7s not supported by this processor\n", what, k.name);
      continue;
    }
    std::vector<double> t;
    for (int r = 0; r < 7; ++r) t.push_back(time(k.run));
    std::printf("%-11s %-7s %7.2f ms (median of 7)\n", what, k.name, 1e3 * median(t));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);  // /bin/true ends without reading its replies
  const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  char pattern[] = "/tmp/boxwave-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return std::perror("mkdtemp"), 2;
  const fs::path scratch = pattern;

  std::printf("Whole programs, dialogue from a pipe, ratio = program / direct port compiled -O2:\n");
  compare({"boxwave_1d", BOXWAVE_1D_DIRECT, BOXWAVE_1D_PROGRAM}, pairs, scratch);
  compare({"boxwave_2d", BOXWAVE_2D_DIRECT, BOXWAVE_2D_PROGRAM}, pairs, scratch);

  // The frames and the references take turns, so that a change in the load
  // of the machine falls on all of them alike.
  std::printf("\nWithout time steps (start-up, dialogue, records, end), beside references; median of %d runs:\n",
              pairs);
  struct Row {
    const char* name;
    std::string binary;
    std::vector<double> wall, cpu;
  };
  Row rows[] = {{"boxwave_1d frame", BOXWAVE_1D_FRAME, {}, {}},
                {"boxwave_2d frame", BOXWAVE_2D_FRAME, {}, {}},
                {"small C program", REFERENCE_C_PROGRAM, {}, {}},
                {"/bin/true", "/bin/true", {}, {}}};
  for (int k = 0; k < pairs; ++k) {
    for (Row& r : rows) {
      const fs::path dir = scratch / (std::string("frame.") + std::to_string(&r - rows));
      fs::create_directories(dir);
      const Times t = run_once(r.binary, dir);
      r.wall.push_back(t.wall);
      r.cpu.push_back(t.cpu);
    }
  }
  if (read_all(scratch / "frame.2" / "Result.txt") != read_all(scratch / "boxwave_2d.program" / "Result.txt")) {
    std::fprintf(stderr, "the small C program's Result.txt differs from boxwave_2d's\n");
    std::exit(1);
  }
  for (const Row& r : rows) {
    std::printf("%-17s wall %6.2f ms   processor time (user + system) %6.2f ms\n", r.name, 1e3 * median(r.wall),
                1e3 * median(r.cpu));
  }

  std::printf("\nKernels alone (1D: the 11 runs of level 1; 2D: the run of level 1):\n");
  time_kernels("1D sweep", boxwave_1d::vector_kernels(), time_sweep_1d);
  time_kernels("2D run", boxwave_2d::vector_kernels(), time_run_2d);
#if defined(BOXWAVE_WASM_BENCH)
  // The same levels in the viewer page's WebAssembly module, whole (records
  // included), under node.
  std::fflush(stdout);
  if (std::system(BOXWAVE_WASM_BENCH) != 0) std::fprintf(stderr, "the WebAssembly module's bench failed\n");
#endif
#if defined(BOXWAVE_PAGE_BENCH)
  // And in the viewer page, in headless Chromium: the module in the page's
  // worker, and the panel drawn.
  std::fflush(stdout);
  if (std::system(BOXWAVE_PAGE_BENCH) != 0) std::fprintf(stderr, "the viewer page's bench failed\n");
#endif

  std::printf("\nRecord cycles in this process (open by name and write, median of 7):\n");
  for (int records : {231, 121}) {
    std::vector<double> t;
    for (int r = 0; r < 7; ++r) {
      const fs::path dir = scratch / ("records" + std::to_string(r));
      fs::create_directories(dir);
      t.push_back(time_records(dir, records));
    }
    std::printf("%3d records %7.2f ms\n", records, 1e3 * median(t));
  }

  fs::remove_all(scratch);
}
