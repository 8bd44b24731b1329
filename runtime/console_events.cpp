#include "runtime/console_events.h"

#include "runtime/end_claim.h"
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

// The event that claimed the end.
constinit const EventEnd* ending_event = nullptr;

[[noreturn]] void end_on_event() {
  ReportArgs args;
  args.event_name = ending_event->name;
  write_report(make_code(Severity::error, msg::console_event), args);
  end_program(ending_event->status);
}

}  // namespace

void on_console_event(platform::ConsoleEvent event) {
  for (const EventEnd& e : event_ends) {
    if (e.event != event) continue;
    switch (claim_end(e.status)) {
      case EndClaim::won: break;
      case EndClaim::already_mine: return;  // this thread is ending the process already
      case EndClaim::lost: wait_to_be_ended();
    }
    ending_event = &e;
    // A record being written is finished first, and no other one begins.
    close_record_gate(end_on_event);
    return;
  }
}

}  // namespace runtime
