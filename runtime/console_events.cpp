#include "runtime/console_events.h"

#include "runtime/record_gate.h"
#include "runtime/report.h"
#include "runtime/runtime.h"

namespace runtime {
namespace {

struct EventEnd {
  platform::ConsoleEvent event;
  const char* name;
  std::uint32_t status;
};

constexpr EventEnd event_ends[] = {
    {platform::ConsoleEvent::interrupt, "interrupt", 0},
    {platform::ConsoleEvent::break_event, "break", 1},
    {platform::ConsoleEvent::close, "close", 2},
};

}  // namespace

void on_console_event(platform::ConsoleEvent event) {
  for (const EventEnd& e : event_ends) {
    if (e.event != event) continue;
    // A record being written is finished first, and no other one begins.
    close_record_gate();
    ReportArgs args;
    args.event_name = e.name;
    issue_report(make_code(Severity::error, msg::console_event), args);
    end_program(e.status);
  }
}

}  // namespace runtime
