// The console dialogue of the real programs: what reaches standard output,
// and how much of standard input they consume.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "tests/support/run_program.h"

namespace {

using namespace test_support;

const std::string dialogue_2d =
    " Energy level?\r\n Result is saved as Result.txt\r\n Press any key to continue\r\n";

TEST(ConsoleDialogue, InputBeyondTheRepliesIsLeftForTheNextProgram) {
  for (InputKind kind : {InputKind::file, InputKind::pipe}) {
    SCOPED_TRACE(static_cast<int>(kind));
    TempDir dir;
    RunOptions options;
    options.directory = dir.path();
    options.input = "1\n  \n0 and more\nnext line\nlast\n";
    options.input_kind = kind;
    options.arguments = {"-c", std::string(BOXWAVE_2D_BINARY) + "; cat"};
    RunResult r = run_program("/bin/sh", options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, dialogue_2d + "next line\nlast\n");
  }
}

TEST(ConsoleDialogue, PromptLineIsCompleteBeforeTheProgramWaitsAtATerminal) {
  TempDir dir;
  RunOptions options;
  options.directory = dir.path();
  options.input = "1\n0\n";
  options.input_kind = InputKind::terminal;
  RunResult r = run_program(BOXWAVE_1D_BINARY, options);
  EXPECT_EQ(r.status, 0);
  ASSERT_GE(r.out_when_typed.size(), 1u);
  EXPECT_EQ(r.out_when_typed[0], "  Energy level ? \r\n");
}

TEST(ConsoleDialogue, LongerExistingFileAsStandardOutputHoldsOnlyTheDialogue) {
  TempDir dir;
  const std::string out_path = dir.file("out.txt");
  write_file(out_path, std::string(500, '#'));
  int out = open(out_path.c_str(), O_RDWR);  // like 1<>out.txt: no truncation
  RunOptions options;
  options.directory = dir.path();
  options.input = "1\n0\n";
  options.stdout_fd = out;
  RunResult r = run_program(BOXWAVE_2D_BINARY, options);
  close(out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(out_path), dialogue_2d);
}

TEST(ConsoleDialogue, ClosedStandardOutputIsAWriteError) {
  TempDir dir;
  int gone[2];
  ASSERT_EQ(pipe(gone), 0);
  close(gone[0]);  // nobody reads
  RunOptions options;
  options.directory = dir.path();
  options.input = "1\n0\n";
  options.stdout_fd = gone[1];
  RunResult r = run_program(BOXWAVE_2D_BINARY, options);
  close(gone[1]);
  EXPECT_EQ(r.status, 38);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n', r.err.find('\n') + 1)),
            "boxwave: Broken pipe\nboxwave: severe (38): error during write, unit -1, file CONOUT$");
  EXPECT_FALSE(file_exists(dir.file("Result.txt")));
}

TEST(ConsoleDialogue, EndOfInputAtEitherReplyIsReportedForTheInputUnit) {
  for (const char* input : {"", "1\n"}) {
    SCOPED_TRACE(input);
    TempDir dir;
    RunOptions options;
    options.directory = dir.path();
    options.input = input;
    RunResult r = run_program(BOXWAVE_2D_BINARY, options);
    EXPECT_EQ(r.status, 24);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              "boxwave: severe (24): end of input while a value was expected, unit -4, file CONIN$");
  }
}

}  // namespace
