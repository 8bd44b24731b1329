// boxwave-references what-if as a user runs it: the document and a newline
// on standard output, exit status 0; a refused setting's refusal document
// and status 1; a wrong command line one line on standard error, status 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/analysis/what_if.h"
#include "tests/support/run_program.h"

namespace {

using test_support::RunOptions;
using test_support::RunResult;

RunResult run(const std::vector<std::string>& arguments) {
  test_support::TempDir dir;
  RunOptions options;
  options.directory = dir.path();
  options.arguments = arguments;
  return test_support::run_program(BOXWAVE_REFERENCES_BINARY, options);
}

struct Call {
  std::vector<std::string> arguments;
  int status;
};

TEST(WhatIfCommand, PrintsTheDocumentOrTheRefusal) {
#ifdef BOXWAVE_EMULATED
  GTEST_SKIP() << "the emulator runs this test, not the programs it starts";
#endif
  for (const Call& c : {Call{{"what-if", "program=1&level=1&run=1.05&steps=9000"}, 0},
                        Call{{"what-if", "program=2&level=9&scheme=exact&step=100"}, 0},
                        Call{{"what-if", ""}, 0}, Call{{"what-if", "steps=0"}, 1},
                        Call{{"what-if", "colour=red"}, 1}}) {
    const RunResult r = run(c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments[1];
    EXPECT_EQ(r.out, analysis::what_if(c.arguments[1]) + "\n") << c.arguments[1];
    EXPECT_EQ(r.err, "");
  }
  for (const std::vector<std::string>& wrong : {std::vector<std::string>{"what-if"}, {"what-if", "level=1", "more"}}) {
    const RunResult r = run(wrong);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "boxwave-references: usage: what-if QUERY\n");
  }
}

}  // namespace
