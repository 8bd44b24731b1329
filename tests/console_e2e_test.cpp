// The console dialogue of the real programs: what reaches standard output,
// how much of standard input they consume, and which replies they take.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/golden.h"
#include "tests/support/run_program.h"

namespace {

using namespace test_support;

const std::string boxwave_1d = program_command("BOXWAVE_1D_COMMAND", BOXWAVE_1D_BINARY);
const std::string boxwave_2d = program_command("BOXWAVE_2D_COMMAND", BOXWAVE_2D_BINARY);

// Expected standard output of a normal two-dimensional run, whatever accepted form the replies
// take.
const std::string dialogue_2d = golden_dialogue("boxwave_2d");

// The program and cat run one after the other in a shell and share its standard input, so cat
// prints exactly what the program left. Bytes read ahead from a pipe cannot be put back, and from
// a file they would leave the shared offset too far on.
TEST(ConsoleDialogue, InputBeyondTheRepliesIsLeftForTheNextProgram) {
  for (InputKind kind : {InputKind::file, InputKind::pipe}) {
    SCOPED_TRACE(static_cast<int>(kind));
    TempDir dir;
    RunOptions options;
    options.directory = dir.path();
    // The blank line is skipped and "0 and more" is used up as a whole line, although only its
    // first value counts; cat must therefore start at "next line".
    options.input = "1\n  \n0 and more\nnext line\nlast\n";
    options.input_kind = kind;
    options.arguments = {"-c", boxwave_2d + "; cat"};
    RunResult r = run_program("/bin/sh", options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, dialogue_2d + "next line\nlast\n");
  }
}

TEST(ConsoleDialogue, PromptLineIsCompleteBeforeTheProgramWaitsAtATerminal) {
  if (windows_target())
    GTEST_SKIP() << "wine puts a console of its own between a Linux terminal and the program";
  TempDir dir;
  RunOptions options;
  options.directory = dir.path();
  options.input = "1\n0\n";
  options.input_kind = InputKind::terminal;
  RunResult r = run_program(boxwave_1d, options);
  EXPECT_EQ(r.status, 0);
  // Stops the test here when nothing was recorded, since the next line reads the first entry.
  ASSERT_GE(r.out_when_typed.size(), 1u);
  EXPECT_EQ(r.out_when_typed[0], golden_prompt("boxwave_1d"));
}

TEST(ConsoleDialogue, LongerExistingFileAsStandardOutputHoldsOnlyTheDialogue) {
  if (windows_target())
    GTEST_SKIP() << "wine cannot set the end of a file that a Linux parent gave as standard output "
                    "(SetEndOfFile fails with an invalid handle)";
  TempDir dir;
  const std::string out_path = dir.file("out.txt");
  // The old content must be longer than the dialogue, or a missing cut would leave no trace.
  write_file(out_path, std::string(500, '#'));
  int out = open(out_path.c_str(), O_RDWR);  // like 1<>out.txt: no truncation
  RunOptions options;
  options.directory = dir.path();
  options.input = "1\n0\n";
  options.stdout_fd = out;
  RunResult r = run_program(boxwave_2d, options);
  close(out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(out_path), dialogue_2d);
}

TEST(ConsoleDialogue, AFileThatMayNotBeCutKeepsItsTailAndTheRunGoesOn) {
  // A memory file sealed against shrinking stands for every file that
  // refuses the cut (append-only, or wine's redirected standard output).
  TempDir dir;
  // Without MFD_ALLOW_SEALING the seal below would be refused.
  const int out = memfd_create("standard output", MFD_ALLOW_SEALING | MFD_CLOEXEC);
  ASSERT_GE(out, 0);
  const std::string old(500, '#');
  ASSERT_EQ(write(out, old.data(), old.size()), static_cast<ssize_t>(old.size()));
  // This seal refuses a smaller size but still allows writing, so the dialogue goes through and
  // only the cut fails.
  ASSERT_EQ(fcntl(out, F_ADD_SEALS, F_SEAL_SHRINK), 0);
  // The child inherits this descriptor's offset, which stands at 500 after the write; without the
  // rewind the dialogue would follow the old text instead of replacing its start.
  ASSERT_EQ(lseek(out, 0, SEEK_SET), 0);
  RunOptions options;
  options.directory = dir.path();
  options.input = "1\n0\n";
  options.stdout_fd = out;
  const RunResult r = run_program(boxwave_2d, options);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(read_file(dir.file("Result.txt")) == golden("boxwave_2d"));
  // Opening the path under /proc gives a new offset at the start of the file, whatever the child
  // left behind. The expected text is the dialogue followed by the old bytes from that position
  // on, 500 in all.
  EXPECT_EQ(read_file("/proc/self/fd/" + std::to_string(out)),
            dialogue_2d + old.substr(dialogue_2d.size()));
  close(out);
}

TEST(ConsoleDialogue, ClosedStandardOutputIsAWriteError) {
  TempDir dir;
  int gone[2];
  ASSERT_EQ(pipe(gone), 0);
  // With no read end left, a write fails as a broken pipe. The program has to outlive the signal
  // that comes with it in order to report the error.
  close(gone[0]);  // nobody reads
  RunOptions options;
  options.directory = dir.path();
  options.input = "1\n0\n";
  options.stdout_fd = gone[1];
  RunResult r = run_program(boxwave_2d, options);
  close(gone[1]);
  // The severe code for 38 is 0xC0000026; a Linux parent sees its low eight bits, 0x26, which is
  // 38 again.
  EXPECT_EQ(r.status, 38);
  // The second search starts behind the first line end, so two lines are compared: the system's
  // text and the report. Whatever follows them, such as the traceback, is left out.
  EXPECT_EQ(r.err.substr(0, r.err.find('\n', r.err.find('\n') + 1)),
            "boxwave: " + system_text(SystemError::broken_pipe) +
                "\nboxwave: severe (38): error during write, unit -1, file CONOUT$");
  // The failure at the first prompt must end the run before the result file is created.
  EXPECT_FALSE(file_exists(dir.file("Result.txt")));
}

TEST(ConsoleDialogue, AStandardStreamClosedAtTheStartFailsAsAClosedStream) {
  if (windows_target()) GTEST_SKIP() << "wine gives a program started without a descriptor one of its own";
  const struct {
    int fd;
    int status;
    const char* report;
  } cases[] = {
      {0, 39, "boxwave: severe (39): error during read, unit -4, file CONIN$"},
      {1, 38, "boxwave: severe (38): error during write, unit -1, file CONOUT$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fd);
    TempDir dir;
    RunOptions options;
    options.directory = dir.path();
    options.input = "1\n0\n";
    const int fd = c.fd;
    // Closing in the child leaves the test's own standard streams open.
    options.in_child = [fd] { close(fd); };
    const RunResult r = run_program(boxwave_2d, options);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n', r.err.find('\n') + 1)),
              std::string("boxwave: Bad file descriptor\n") + c.report);
    EXPECT_FALSE(file_exists(dir.file("Result.txt")));
  }
}

TEST(ConsoleDialogue, EndOfInputAtEitherReplyIsReportedForTheInputUnit) {
  // The empty input ends at the first prompt and "1\n" at the second; both must give the same
  // report.
  for (const char* input : {"", "1\n"}) {
    SCOPED_TRACE(input);
    TempDir dir;
    RunOptions options;
    options.directory = dir.path();
    options.input = input;
    RunResult r = run_program(boxwave_2d, options);
    EXPECT_EQ(r.status, 24);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              "boxwave: severe (24): end of input while a value was expected, unit -4, file CONIN$");
  }
}

// Ctrl+C while the program waits at its prompt: SIGINT on Linux, which wine
// turns into the console's interrupt event for the Windows build.
TEST(ConsoleDialogue, InterruptAtThePromptEndsTheProgramWithOneLineAndStatusZero) {
  TempDir dir;
  ChildOptions options;
  options.directory = dir.path();
  ChildProcess program(boxwave_2d, options);
  // The prompt is written once the run time has hooked the event.
  std::string prompt;
  // Waiting for the whole prompt line before sending matters: an earlier signal could meet the
  // default action and end the program without a report.
  EXPECT_TRUE(ChildProcess::read_until(program.output(), prompt, "\n", 60000));
  EXPECT_EQ(prompt, golden_prompt("boxwave_2d"));
  program.send(SIGINT);
  std::string error;
  // The empty end mark reads standard error until it closes, so the comparison below also shows
  // that no traceback follows the line.
  ChildProcess::read_until(program.error(), error, "", 60000);
  EXPECT_EQ(program.wait(60000), 0);
  EXPECT_EQ(error, "boxwave: error (200): program aborting on the interrupt event\n");
  EXPECT_FALSE(file_exists(dir.file("Result.txt")));
}

// Replies at both prompts, from a pipe and from a file: those that end the
// program normally, and those that end it with a report of the input unit.
TEST(ConsoleDialogue, RepliesOfEveryFormEndTheProgramNormallyOrWithTheirReport) {
  struct Case {
    const char* input;
    int status;
  };
  // The failing replies fall into three kinds. "x" is no value at all (59); 2147483648, one above
  // the largest 32-bit signed integer, is a value that does not fit (64); input that runs out,
  // even inside an open quote, is 24. In the accepted ones, blank lines before a value are skipped
  // and 1.9 counts as level 1.
  const Case cases[] = {
      // Each of these gives level 1, or -1, whose records are the same.
      {"  001  \n0\n", 0},
      {"\n \t\n1.9\n0\n", 0},
      {"2*1\n0\n", 0},
      {"1,5\n0\n", 0},
      {"T\n0\n", 0},
      {"(1, 2)\n0\n", 0},
      {"1\n\n  \n7 and more\n", 0},
      {"1\nfin\n", 0},
      {"1\n/\n", 0},
      {"1\n3*\n", 0},
      {"1\n(1.5,\n 2)\n", 0},
      {"1\n-2e3", 0},
      {"5abc\n", 59},
      {"5\r\r\n", 59},  // only one carriage return is dropped
      {"x\n", 59},
      {"-\n", 59},
      {"1\nq\n", 59},
      {"'5'\n", 64},
      {"2147483648\n", 64},
      {"1\n1e400\n", 64},
      {"", 24},
      {"\x1A\n", 24},
      {"\n  \n", 24},
      {"1\n'left open\n", 24},
  };
  // A status used in the cases needs its text here, because at() throws for a missing key.
  const std::map<int, std::string> reasons = {
      {59, "the reply is not a value"},
      {64, "the reply cannot be converted to its target"},
      {24, "end of input while a value was expected"},
  };
  const std::string expected = golden("boxwave_2d");
  for (InputKind kind : {InputKind::pipe, InputKind::file}) {
    for (const Case& c : cases) {
      // PrintToString escapes control characters, so that replies such as "\x1A\n" can be read in
      // a failure message.
      SCOPED_TRACE(testing::PrintToString(c.input) + " input kind " + std::to_string(static_cast<int>(kind)));
      // A new directory for every case keeps an earlier Result.txt from passing as this run's.
      TempDir dir;
      RunOptions options;
      options.directory = dir.path();
      options.input = c.input;
      options.input_kind = kind;
      RunResult r = run_program(boxwave_2d, options);
      EXPECT_EQ(r.status, c.status);
      if (c.status == 0) {
        EXPECT_EQ(r.out, dialogue_2d);
        EXPECT_EQ(r.err, "");
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files in full.
        EXPECT_TRUE(read_file(dir.file("Result.txt")) == expected) << "Result.txt differs from the golden file";
      } else {
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "boxwave: severe (" + std::to_string(c.status) +
                                                         "): " + reasons.at(c.status) +
                                                         ", unit -4, file CONIN$");
      }
    }
  }
}

}  // namespace
