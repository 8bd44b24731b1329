#include "runtime/report.h"

#include <atomic>

#include "platform/errors.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "platform/report_memory.h"
#include "runtime/message_catalogue.h"
#include "runtime/report_buffer.h"
#include "runtime/runtime.h"
#include "runtime/traceback.h"

// Everything here may run inside a processor exception or on the console
// event thread: no heap, no stdio, no locks.

namespace runtime {
namespace {

constexpr std::size_t report_buffer_size = 16384;

constexpr const char* severity_words[] = {nullptr, "info", "error", "severe"};

std::atomic<bool> severe_report_started{false};

void fill_template(ReportBuffer& out, const char* text, const ReportArgs& args) {
  for (; *text != '\0'; ++text) {
    if (*text != '%' || text[1] == '\0') {
      out.append_char(*text);
      continue;
    }
    switch (*++text) {
      case 'u': out.append_decimal(args.unit); break;
      case 'f': out.append(args.file_name); break;
      case 'e': out.append(args.event_name); break;
      case 'x': out.append_hex(args.exception_code & 0xFFFFu, 4); break;
      case 'd': out.append_decimal(args.exception_code & 0xFFFFu); break;
      default: out.append_char(*text); break;
    }
  }
}

void compose_line(ReportBuffer& out, ReportCode code, const ReportArgs& args) {
  out.append(runtime_tag);
  if (const char* word = severity_words[static_cast<int>(code.severity())]) {
    out.append(": ");
    out.append(word);
  }
  out.append(" (");
  out.append_decimal(code.number());
  out.append("): ");
  fill_template(out, message_template(code), args);
  out.append_char('\n');
}

void write_to_stderr(const ReportBuffer& text) {
  // A failure to write to standard error is ignored: the end follows anyway.
  platform::write_all(platform::standard_handle(platform::StdStream::error), text.data(),
                      text.size());
}

}  // namespace

void issue_report(ReportCode code, const ReportArgs& args) {
  const bool severe = code.severity() == Severity::severe;
  if (severe && severe_report_started.exchange(true)) {
    // A fault inside the report of a fault: end at once with what we have.
    platform::exit_process(code.value);
  }

  if (char* block = platform::obtain_block(report_buffer_size)) {
    ReportBuffer out(block, report_buffer_size);
    compose_line(out, code, args);
    if (severe) write_traceback(out, args.fault_context);
    write_to_stderr(out);
    platform::release_block(block, report_buffer_size);
  } else {
    char line[512];
    ReportBuffer out(line, sizeof line);
    compose_line(out, code, args);
    write_to_stderr(out);
  }

  if (severe) end_program(code.value);
}

void issue_severe_report(std::uint32_t number, const ReportArgs& args) {
  issue_report(severe(number), args);
  platform::exit_process(severe(number).value);  // not reached
}

void report_io_failure(const IoFailure& failure) {
  if (failure.system_error != 0) {
    char line[512];
    ReportBuffer out(line, sizeof line);
    char text[400];
    platform::error_text(failure.system_error, text, sizeof text);
    out.append(runtime_tag);
    out.append(": ");
    out.append(text);
    out.append_char('\n');
    write_to_stderr(out);
  }
  ReportArgs args;
  args.unit = failure.unit;
  args.file_name = failure.file_name;
  issue_report(failure.code, args);
  platform::exit_process(failure.code.value);  // reached only for a non-severe code
}

void raise_io_failure(const IoFailure& failure) { report_io_failure(failure); }

}  // namespace runtime
