// The run-time frame: the floating-point environment, the report line, and
// the closing of units at the end.
#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cfloat>
#include <cmath>
#include <unistd.h>

#include "platform/fp_control.h"
#include "runtime/io_failure.h"
#include "runtime/report.h"
#include "runtime/runtime.h"
#include "runtime/unit_table.h"

namespace {

using namespace runtime;

TEST(FloatingPointEnvironment, IsSetExplicitlyAndKeepsSubnormals) {
  platform::set_fp_environment();
  const platform::FpSettings s = platform::current_fp_settings();
  EXPECT_TRUE(s.double_precision);
  EXPECT_TRUE(s.round_to_nearest);
  EXPECT_TRUE(s.all_masked);
  EXPECT_TRUE(s.gradual_underflow);
  EXPECT_TRUE(s.flags_clear);
  EXPECT_TRUE(s.operand_nans);

  volatile double tiny = DBL_MIN, zero = 0;
  EXPECT_GT(tiny / 4, 0.0);                  // no flush to zero
  EXPECT_TRUE(std::isinf(1 / zero));         // division by zero is masked
  EXPECT_TRUE(std::isnan(zero / zero));      // so is the invalid operation
  volatile float small = FLT_MIN;
  EXPECT_GT(static_cast<float>(small / 1024), 0.0f);

  // A not-a-number operand comes out as it went in, not as the default one
  // (no default-NaN mode): the one the programs carry stays theirs.
  const double payload = std::bit_cast<double>(std::uint64_t{0x7FF8000000012345});
  volatile double nan = payload, one = 1;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(nan + one), std::bit_cast<std::uint64_t>(payload));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(one * nan), std::bit_cast<std::uint64_t>(payload));
}

TEST(Reports, NonSevereReportsReturnAndUnknownCodesGetTheNotFoundText) {
  // Codes outside the list are made by hand: the list has no number 5 or 7.
  testing::internal::CaptureStderr();
  issue_report(ReportCode{0x40000000u + 5});
  issue_report(ReportCode{7});
  issue_report(make_code(Severity::error, msg::console_event), {.event_name = "interrupt"});
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "boxwave: info (5): no text for this report code\n"
            "boxwave (7): no text for this report code\n"
            "boxwave: error (200): program aborting on the interrupt event\n");
}

TEST(Reports, IoFailureWithSystemErrorPutsTheSystemTextFirstAndEndsWithItsNumber) {
  EXPECT_EXIT(report_io_failure({1, "/tmp/x/Result.txt", severe(msg::write_error), ENOSPC}),
              testing::ExitedWithCode(38),
              "^boxwave: No space left on device\n"
              "boxwave: severe \\(38\\): error during write, unit 1, file /tmp/x/Result.txt\n");
}

int closes = 0;
int count_close(FileUnit& unit) {
  unit.open = false;
  ++closes;
  return 0;
}
int failing_close(FileUnit&) { return EIO; }

void set_up(FileUnit& u, int number, const char* name, bool open, int (*close)(FileUnit&)) {
  u.number = number;
  for (int i = 0; name[i] != '\0'; ++i) u.file_name[i] = name[i];
  u.open = open;
  u.close = close;
  unit_table().enter(u);
}

[[noreturn]] void finish_twice_then_exit_with_count_of_closes() {
  static FileUnit a, b, c;
  set_up(a, 1, "a", true, count_close);
  set_up(b, -1, "b", true, count_close);
  set_up(c, -4, "c", false, count_close);
  finish_runtime();
  finish_runtime();
  _exit(closes);
}

[[noreturn]] void end_with_a_unit_that_cannot_be_closed() {
  static FileUnit bad;
  set_up(bad, 1, "/tmp/Result.txt", true, failing_close);
  end_program(0);
}

TEST(Ending, EveryOpenUnitIsClosedOnceAndAFailedCloseIsReported) {
  EXPECT_EXIT(finish_twice_then_exit_with_count_of_closes(), testing::ExitedWithCode(2), "");
  EXPECT_EXIT(end_with_a_unit_that_cannot_be_closed(), testing::ExitedWithCode(28),
              "^boxwave: severe \\(28\\): error while closing the file, unit 1, file /tmp/Result.txt\n");
}

[[noreturn]] void fail_with_a_unit_that_cannot_be_closed() {
  static FileUnit bad;
  set_up(bad, 1, "/tmp/Result.txt", true, failing_close);
  report_io_failure({-4, "CONIN$", severe(msg::end_of_input), 0});
}

TEST(Ending, AUnitThatCannotBeClosedAfterASevereReportHasItsOwnLineAndStatus) {
  EXPECT_EXIT(fail_with_a_unit_that_cannot_be_closed(), testing::ExitedWithCode(28),
              "^boxwave: severe \\(24\\): end of input.*\n"
              "boxwave: severe \\(28\\): error while closing the file, unit 1, file /tmp/Result.txt\n");
}

}  // namespace
