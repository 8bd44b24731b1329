// The traceback's pieces in this process: the layout of its lines, the names
// of the modules, and the walk of the stack with its guard against a fault.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fault_signals.h"
#include "platform/stack_walk.h"
#include "runtime/report_buffer.h"
#include "runtime/traceback_layout.h"

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ASAN 1
#endif
#endif

#ifdef UNDER_ASAN
// The walk's guard needs the fault to reach our handler, not the sanitizer's.
extern "C" const char* __asan_default_options() { return "handle_segv=0:handle_sigbus=0"; }
#endif

namespace {

template <typename Compose>
std::string composed(Compose compose) {
  static char block[4096];
  runtime::ReportBuffer out(block, sizeof block);
  compose(out);
  return std::string(out.data(), out.size());
}

const std::string header =
    "Image              PC                Routine            Line        Source             \n";

TEST(TracebackLayout, HeaderStartsEachTitleWhereItsRowFieldStarts) {
  EXPECT_EQ(composed([](auto& out) { runtime::append_traceback_header(out); }), header);
  const std::string row = composed([](auto& out) { runtime::append_traceback_row(out, "m", 0x1234); });
  for (const char* title : {"PC", "Routine", "Source"}) {
    const std::size_t at = header.find(title);
    SCOPED_TRACE(title);
    EXPECT_NE(row[at], ' ');
    EXPECT_EQ(row[at - 1], ' ');
  }
  // The line number is right-aligned: its field ends two blanks before the
  // source column.
  EXPECT_EQ(row.substr(header.find("Source") - 9, 9), "Unknown  ");
}

TEST(TracebackLayout, RowsCutTheImageAndShowSixteenDigits) {
  struct Case {
    const char* image;
    std::uint64_t pc;
    const char* row;
  };
  const Case cases[] = {
      {"boxwave_1d", 0x401A2B,
       "boxwave_1d         0000000000401A2B  Unknown               Unknown  Unknown\n"},
      {"libstdc++.so.6.0.30", 0xFFFFFFFFFFFFFFFF,
       "libstdc++.so.6.0.  FFFFFFFFFFFFFFFF  Unknown               Unknown  Unknown\n"},
      {"", 0, "                   0000000000000000  Unknown               Unknown  Unknown\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(composed([&](auto& out) { runtime::append_traceback_row(out, c.image, c.pc); }), c.row);
  }
}

TEST(TracebackLayout, NotesAreSingleLinesAndTheCorrelationNoteNamesTheImage) {
  const std::string fault = composed([](auto& out) { runtime::append_walk_fault_note(out); });
  EXPECT_EQ(fault.find('\n'), fault.size() - 1);

  const std::string note = composed([](auto& out) { runtime::append_correlation_note(out, "boxwave_2d"); });
  ASSERT_GE(note.size(), 2u);
  EXPECT_EQ(note[0], '\n');  // the empty line that closes the table
  EXPECT_EQ(note.find('\n', 1), note.size() - 1);
  EXPECT_NE(note.find("boxwave_2d"), std::string::npos);
}

[[gnu::noinline]] void function_of_this_program() { asm volatile(""); }

TEST(ModuleTable, NamesTheProgramAndTheSharedLibrariesByFileName) {
  platform::prepare_module_table();
  char name[64];
  bool main_image = false;

  ASSERT_TRUE(platform::module_name(reinterpret_cast<std::uintptr_t>(&function_of_this_program), name,
                                    sizeof name, main_image));
  EXPECT_STREQ(name, "traceback_test");
  EXPECT_TRUE(main_image);

  // The standard output stream lives in the C library.
  ASSERT_TRUE(platform::module_name(reinterpret_cast<std::uintptr_t>(stdout), name, sizeof name, main_image));
  EXPECT_STREQ(name, "libc.so.6");
  EXPECT_FALSE(main_image);

  EXPECT_FALSE(platform::module_name(16, name, sizeof name, main_image));
  EXPECT_STREQ(name, "");

  char small[6];
  ASSERT_TRUE(platform::module_name(reinterpret_cast<std::uintptr_t>(&function_of_this_program), small,
                                    sizeof small, main_image));
  EXPECT_STREQ(small, "trace");
}

volatile std::uintptr_t invalid_address = 16;

struct Visits {
  std::vector<platform::StackFrame> frames;
  std::size_t stop_after = SIZE_MAX;
  std::size_t fault_at = SIZE_MAX;  // the visit that writes to an invalid address
};

bool visit(const platform::StackFrame& frame, void* cookie) {
  Visits& v = *static_cast<Visits*>(cookie);
  v.frames.push_back(frame);
  if (v.frames.size() == v.fault_at) *reinterpret_cast<volatile int*>(invalid_address) = 1;
  return v.frames.size() < v.stop_after;
}

TEST(StackWalk, FromTheCallerGoesOutToTheFrameWithoutReturnAddress) {
  platform::prepare_module_table();
  Visits v;
  ASSERT_EQ(platform::walk_stack(nullptr, visit, &v), platform::WalkEnd::finished);
  ASSERT_GE(v.frames.size(), 3u);

  char name[64];
  bool main_image = false;
  ASSERT_TRUE(platform::module_name(v.frames.front().pc, name, sizeof name, main_image));
  EXPECT_TRUE(main_image);
  for (std::size_t i = 0; i + 1 < v.frames.size(); ++i) EXPECT_TRUE(v.frames[i].has_return_address) << i;
  EXPECT_FALSE(v.frames.back().has_return_address);
}

TEST(StackWalk, StopsWhenTheVisitorSaysSo) {
  Visits v;
  v.stop_after = 2;
  EXPECT_EQ(platform::walk_stack(nullptr, visit, &v), platform::WalkEnd::finished);
  EXPECT_EQ(v.frames.size(), 2u);
}

void unexpected_fault(const platform::Fault&) {
  static const char text[] = "fault outside the guarded walk\n";
  if (write(2, text, sizeof text - 1) < 0) std::abort();
  std::abort();
}

TEST(StackWalk, AFaultDuringTheWalkEndsItAsFaultedAgainAndAgain) {
  platform::install_fault_handlers(unexpected_fault);
  // Twice: the first escape must leave the fault signals deliverable.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Visits v;
    v.fault_at = 2;
    EXPECT_EQ(platform::walk_stack(nullptr, visit, &v), platform::WalkEnd::faulted);
    EXPECT_EQ(v.frames.size(), 2u);
  }
  Visits v;
  EXPECT_EQ(platform::walk_stack(nullptr, visit, &v), platform::WalkEnd::finished);
}

}  // namespace
