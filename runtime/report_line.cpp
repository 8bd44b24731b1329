/*
 * Builds a line such as "boxwave: severe (24): ..." by copying a catalogue template and replacing
 * % and a letter with a value from ReportArgs.
 */
#include "runtime/report_line.h"

#include "runtime/message_catalogue.h"

namespace runtime {
namespace {

// Indexed by the Severity value; the null entry for none leaves out both colon and word.
constexpr const char* severity_words[] = {nullptr, "info", "error", "severe"};

void fill_template(ReportBuffer& out, const char* text, const ReportArgs& args) {
  for (; *text != '\0'; ++text) {
    // A % at the very end is copied as text, since stepping past it would skip the terminator.
    if (*text != '%' || text[1] == '\0') {
      out.append_char(*text);
      continue;
    }
    switch (*++text) {
      case 'u': out.append_decimal(args.unit); break;
      case 'f': out.append(args.file_name); break;
      case 'e': out.append(args.event_name); break;
      // Only the low 16 bits are shown: 0xC0000094 gives 0094 here and 148 for %d.
      case 'x': out.append_hex(args.exception_code & 0xFFFFu, 4); break;
      case 'd': out.append_decimal(args.exception_code & 0xFFFFu); break;
      default: out.append_char(*text); break;
    }
  }
}

}  // namespace

void compose_report_line(ReportBuffer& out, ReportCode code, const ReportArgs& args) {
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

}  // namespace runtime
