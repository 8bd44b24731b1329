// The result file inside this process: how records are laid out, how the file
// is opened before every record, and an open that finds no handle left.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/run_program.h"
#include "textio/result_file.h"

namespace {

using namespace test_support;
using textio::value_of;

std::string layout(std::initializer_list<textio::ResultValue> values) {
  char text[1024];
  return std::string(text, textio::layout_record(values, text, sizeof text));
}

TEST(RecordLayout, ATextLongerThanItsRoomIsCountedInFull) {
  char text[30];
  EXPECT_EQ(textio::layout_record({value_of(1.0), value_of(1.0)}, text, sizeof text), 50u);
  EXPECT_EQ(std::string(text, sizeof text), std::string("   1.00000000000000     ") + "   1.0");
}

TEST(RecordLayout, FieldsFollowEachOtherAndLinesBreakBeforeTheFieldThatPassesEighty) {
  // The worked records of both programs.
  const struct {
    std::initializer_list<textio::ResultValue> values;
    const char* line;
  } records[] = {
      {{value_of(0.05000000074505806), value_of(0.0), value_of(1.0f)},
       "  5.000000074505806E-002  0.000000000000000E+000   1.000000    "},
      {{value_of(0.05000000074505806), value_of(0.05), value_of(0.0f)},
       "  5.000000074505806E-002  5.000000000000000E-002  0.0000000E+00"},
      {{value_of(0.15000000223517415), value_of(0.5), value_of(0.9876543f)},
       "  0.150000002235174       0.500000000000000       0.9876543    "},
      {{value_of(1.0500000156462193), value_of(1.0), value_of(0.0015f)},
       "   1.05000001564622        1.00000000000000       1.5000000E-03"},
      {{value_of(3), value_of(7), value_of(-0.1234567f)}, "           3           7 -0.1234567    "},
      {{value_of(0), value_of(0), value_of(0.0f)}, "           0           0  0.0000000E+00"},
      {{value_of(10), value_of(10), value_of(1.0f)}, "          10          10   1.000000    "},
      {{value_of(5), value_of(2), value_of(0.07f)}, "           5           2  7.0000000E-02"},
  };
  for (const auto& r : records) EXPECT_EQ(layout(r.values), std::string(r.line) + "\r\n");

  std::string ints;
  for (int i = 1; i <= 6; ++i) ints += std::string(11, ' ') + std::to_string(i);
  EXPECT_EQ(layout({value_of(1), value_of(2), value_of(3), value_of(4), value_of(5), value_of(6),
                    value_of(7)}),
            ints + "\r\n           7\r\n");
  const std::string one = "   1.00000000000000     ";
  EXPECT_EQ(layout({value_of(1.0), value_of(1.0), value_of(1.0), value_of(1.0)}),
            one + one + one + "\r\n" + one + "\r\n");
}

// In a child of this test: records through the same name accumulate; once the
// name leads to another file, that file is created and the next record is its
// first line, while the old file keeps what it had.  A current directory
// moved elsewhere is still the current directory: the name leads to the same
// file.
[[noreturn]] void follow_the_name_to_a_new_file(const std::string& dir) {
  if (chdir(dir.c_str()) != 0) _exit(126);
  auto record = [](int i) {
    textio::open_result_file("  Result.txt ", "Replace");
    textio::write_result_record({value_of(i), value_of(i), value_of(1.0f)});
  };
  record(1);
  record(2);
  rename("Result.txt", "moved.txt");
  record(3);
  mkdir("sub", 0755);
  if (chdir("sub") != 0) _exit(126);
  record(4);
  record(5);
  if (rename((dir + "/sub").c_str(), (dir + "/moved-sub").c_str()) != 0) _exit(126);
  record(6);
  const std::string one = "           1           1   1.000000    \r\n";
  const std::string two = "           2           2   1.000000    \r\n";
  const std::string three = "           3           3   1.000000    \r\n";
  const std::string four = "           4           4   1.000000    \r\n";
  const std::string five = "           5           5   1.000000    \r\n";
  const std::string six = "           6           6   1.000000    \r\n";
  const bool ok = read_file(dir + "/moved.txt") == one + two &&
                  read_file(dir + "/Result.txt") == three &&
                  read_file(dir + "/moved-sub/Result.txt") == four + five + six;
  _exit(ok ? 0 : 1);
}

TEST(ResultFile, NameThatLeadsToAnotherFileStartsThatFile) {
  TempDir dir;
  EXPECT_EXIT(follow_the_name_to_a_new_file(dir.path()), testing::ExitedWithCode(0), "");
}

TEST(ResultFile, TooManyOpenFilesIsAnOpenFailure) {
  // In a child of this test, with every handle of the process in use.
  TempDir dir;
  EXPECT_EXIT(
      {
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        while (dup(0) >= 0) {
        }
        textio::open_result_file("Result.txt", "Replace");
      },
      testing::ExitedWithCode(30),
      "^boxwave: severe \\(30\\): the file could not be opened, unit 1, file .*/Result.txt\n");
  EXPECT_FALSE(file_exists(dir.file("Result.txt")));
}

}  // namespace
