// Severe reports seen from outside: a program inside the run-time frame fails
// on request, and its standard error stream and exit status are examined.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

using namespace test_support;

// Under the address sanitizer the processor exceptions must reach the run
// time's handlers, not the sanitizer's; the normal build ignores this.
const char* const sanitizer_options =
    "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:"
    "detect_stack_use_after_return=0";

constexpr int cannot_show_status = 3;

// The probe of this build, or the command in FAULT_PROBE_COMMAND (another
// build of it, such as the 64-bit ARM one under qemu).
const std::string fault_probe = program_command("FAULT_PROBE_COMMAND", FAULT_PROBE_BINARY);

// The worker probe: the same way, and under wine as well (WORKER_PROBE_COMMAND).
const std::string worker_probe = program_command("WORKER_PROBE_COMMAND", WORKER_PROBE_BINARY);

RunResult run_probe(const std::string& mode, const std::string& probe = fault_probe) {
  TempDir dir;
  RunOptions options;
  options.directory = dir.path();
  options.arguments = {mode};
  options.environment = {sanitizer_options};
  return run_program(probe, options);
}

// The report on the probe's standard error, line by line, once the run is
// seen to have ended with `status`.
std::vector<std::string> report_lines(const RunResult& r, int status) {
  EXPECT_EQ(r.status, status);
  std::vector<std::string> lines;
  std::istringstream in(r.err);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const std::string write_failure_line =
    "boxwave: severe (38): error during write, unit 1, file Result.txt";

const std::string header =
    "Image              PC                Routine            Line        Source             ";
const std::regex row_pattern("(.{17})  ([0-9A-F]{16})  Unknown {15}Unknown  Unknown");

struct Row {
  std::string image;
  std::uint64_t pc;
};

struct Table {
  std::vector<Row> rows;
  bool walk_faulted = false;
};

// Checks the shape of everything after the report line and returns the rows.
// The closing note names `program`.
Table read_table(const std::vector<std::string>& lines, const std::string& program = "fault_probe") {
  Table table;
  std::size_t i = 1;
  EXPECT_GT(lines.size(), i);
  if (lines.size() <= i) return table;
  EXPECT_EQ(lines[i], header);
  for (++i; i < lines.size(); ++i) {
    std::smatch m;
    if (!std::regex_match(lines[i], m, row_pattern)) break;
    std::string image = m[1].str();
    image.erase(image.find_last_not_of(' ') + 1);
    table.rows.push_back({image, std::stoull(m[2].str(), nullptr, 16)});
  }
  EXPECT_GE(table.rows.size(), 1u);
  EXPECT_LE(table.rows.size(), 20u);
  if (i < lines.size() && lines[i] != "") {
    EXPECT_NE(lines[i].find("abnormally"), std::string::npos) << lines[i];
    table.walk_faulted = true;
    ++i;
  }
  // Every table has rows of the program's own image, so it closes with the
  // note on correlation, which names that image.
  EXPECT_EQ(i + 2, lines.size()) << "lines after the rows";
  if (i + 2 == lines.size()) {
    EXPECT_EQ(lines[i], "");
    EXPECT_NE(lines[i + 1].find(program), std::string::npos) << lines[i + 1];
  }
  return table;
}

struct Case {
  const char* mode;
  unsigned number;
  const char* words;  // part of the report text
  // Only x86-64 processors raise this kind; elsewhere the probe may answer
  // that it cannot.
  bool x86_only = false;
};

// 64-bit ARM has no single-step or integer-division trap, and its
// floating-point traps are optional (qemu has none): its probe says so and
// those cases are skipped there.
const Case processor_exceptions[] = {
    {"invalid-address", 157, "invalid address"},
    {"misaligned", 158, "misaligned"},
    {"breakpoint", 159, "breakpoint"},
    {"single-step", 160, "single step", true},
    {"divide-by-zero", 164, "division by zero", true},
    {"illegal-instruction", 168, "illegal instruction"},
    // SIGFPE (8) with FPE_FLTDIV (3): a code of 0x0803.
    {"float-divide-by-zero", 172, "0803 hex (2051)", true},
    // The same reports from a worker thread: its fault handler runs there.
    {"worker-invalid-address", 157, "invalid address"},
    {"worker-illegal-instruction", 168, "illegal instruction"},
};

// A case by its mode, in the test's name and in messages.
void PrintTo(const Case& c, std::ostream* os) { *os << c.mode; }

void expect_report_line(const std::string& line, const Case& c) {
  const std::string start = "boxwave: severe (" + std::to_string(c.number) + "): ";
  EXPECT_EQ(line.substr(0, start.size()), start) << line;
  EXPECT_NE(line.find(c.words), std::string::npos) << line;
}

bool may_be_missing_here(const Case& c) { return c.x86_only && test_support::aarch64_target(); }

class ProcessorException : public testing::TestWithParam<Case> {};

TEST_P(ProcessorException, EachGivesItsReportATracebackFromTheFaultAndItsStatus) {
  const Case& c = GetParam();
  const RunResult r = run_probe(c.mode);
  if (r.status == cannot_show_status) {
    if (may_be_missing_here(c)) GTEST_SKIP() << "this machine cannot raise it: " << r.err;
    FAIL() << "the probe could not raise " << c.mode << ": " << r.err;
  }
  // Linux keeps the low 8 bits of C0000000 hex + number.
  const std::vector<std::string> lines = report_lines(r, static_cast<int>(c.number & 0xFF));
  ASSERT_FALSE(lines.empty());
  expect_report_line(lines[0], c);
  const Table table = read_table(lines);
  EXPECT_FALSE(table.walk_faulted);

  // The first row is the faulting instruction, inside the function whose
  // address the probe wrote before it faulted, not the handler's frame.
  std::uint64_t entry = 0;
  ASSERT_EQ(std::sscanf(r.out.c_str(), "entry %" SCNx64, &entry), 1) << r.out;
  ASSERT_FALSE(table.rows.empty());
  EXPECT_EQ(table.rows[0].image, "fault_probe");
  EXPECT_GE(table.rows[0].pc, entry);
  EXPECT_LT(table.rows[0].pc - entry, 1024u);
}

INSTANTIATE_TEST_SUITE_P(EachKind, ProcessorException, testing::ValuesIn(processor_exceptions),
                         [](const testing::TestParamInfo<Case>& param) {
                           std::string name = param.param.mode;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

// A worker thread's stack overflows as the main thread's does: its own
// handler stack and its own stack bounds.  One frame too large for the
// stack faults far from the stack pointer, at the stack's end.
TEST(ProcessorExceptions, StackOverflowIsReportedFromItsOwnStackWithTwentyRows) {
  for (const char* mode : {"stack-overflow", "worker-stack-overflow", "stack-overflow-by-one-frame"}) {
    SCOPED_TRACE(mode);
    const std::vector<std::string> lines = report_lines(run_probe(mode), 170);
    ASSERT_FALSE(lines.empty());
    expect_report_line(lines[0], {mode, 170, "stack overflow"});
    // The recursion is deeper than the table.
    if (std::string(mode) != "stack-overflow-by-one-frame") {
      EXPECT_EQ(read_table(lines).rows.size(), 20u);
    }
  }
}

// A worker started by a thread whose floating-point environment is upset
// computes the program's bits all the same (the creator's own runs do not).
TEST(Workers, ComputeInTheProgramsFloatingPointEnvironment) {
  const RunResult r = run_probe("fp", worker_probe);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "worker: the program's bits\n");
}

// A worker's fault on every system: its report, the traceback from the
// faulting instruction, its status.
TEST(Workers, AFaultInAWorkerGivesItsReportTracebackAndStatus) {
  const RunResult r = run_probe("invalid-address", worker_probe);
  const std::vector<std::string> lines = report_lines(r, 157);
  ASSERT_FALSE(lines.empty());
  expect_report_line(lines[0], {"invalid-address", 157, "invalid address"});
  const Table table = read_table(lines, "worker_probe");
  std::uint64_t entry = 0;
  ASSERT_EQ(std::sscanf(r.out.c_str(), "entry %" SCNx64, &entry), 1) << r.out;
  ASSERT_FALSE(table.rows.empty());
  EXPECT_EQ(table.rows[0].image.substr(0, 12), "worker_probe");
  EXPECT_GE(table.rows[0].pc, entry);
  EXPECT_LT(table.rows[0].pc - entry, 1024u);
}

// Whatever the mask of the thread that starts it, a worker takes neither the
// console events nor the alarm, and no fault of its own is held back.
TEST(Workers, BlockTheEventAndAlarmSignalsAndNeverTheFaults) {
  const RunResult r = run_probe("worker-signal-mask");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "blocked: HUP INT QUIT ALRM\n");
}

TEST(ProcessorExceptions, SubscriptOutOfBoundsIsTheBoundsReport) {
  const std::vector<std::string> lines = report_lines(run_probe("subscript"), 161);
  ASSERT_FALSE(lines.empty());
  expect_report_line(lines[0], {"subscript", 161, "subscript"});
  read_table(lines);
}

TEST(IoFailureTraceback, StartsInTheReportingCodeAndEndsAtTheOutermostFrame) {
  const std::vector<std::string> lines = report_lines(run_probe("walk"), 38);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], write_failure_line);
  const Table table = read_table(lines);
  // Fewer than 20 frames deep: the table ends with the program's entry frame,
  // after the C library's start-up frames.
  ASSERT_LT(table.rows.size(), 20u);
  ASSERT_GE(table.rows.size(), 6u);
  EXPECT_EQ(table.rows.front().image, "fault_probe");
  EXPECT_EQ(table.rows.back().image, "fault_probe");
  EXPECT_EQ(table.rows[table.rows.size() - 2].image, "libc.so.6");
}

TEST(IoFailureTraceback, ABrokenFrameEndsTheWalkButNotTheReport) {
  const RunResult r = run_probe("broken-frame");
  if (r.status == cannot_show_status) GTEST_SKIP() << r.err;
  const std::vector<std::string> lines = report_lines(r, 38);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], write_failure_line);
  // The walk stops at the broken frame, either because the unwinder sees
  // that its anchor is unreadable or because reading it faults.
  const Table table = read_table(lines);
  EXPECT_LT(table.rows.size(), 20u);
  for (const Row& row : table.rows) EXPECT_EQ(row.image, "fault_probe");
}

}  // namespace
