#include "runtime/message_catalogue.h"

namespace runtime {
namespace {

constexpr const char not_found[] = "no text for this report code";

// No default: a number of the list without its text is a warning.
const char* text_of(msg::Number number) {
  switch (number) {
    case msg::none: return nullptr;
    case msg::file_access_denied: return "permission to access the file denied, unit %u, file %f";
    case msg::no_memory_for_line: return "no memory for a longer input line, unit %u, file %f";
    case msg::end_of_input: return "end of input while a value was expected, unit %u, file %f";
    case msg::close_error: return "error while closing the file, unit %u, file %f";
    case msg::file_not_found: return "file not found, unit %u, file %f";
    case msg::open_failure: return "the file could not be opened, unit %u, file %f";
    case msg::write_error: return "error during write, unit %u, file %f";
    case msg::read_error: return "error during read, unit %u, file %f";
    case msg::no_such_device: return "no such device, unit %u, file %f";
    case msg::bad_file_name: return "the file name is not valid, unit %u, file %f";
    case msg::reply_syntax: return "the reply is not a value, unit %u, file %f";
    case msg::reply_conversion: return "the reply cannot be converted to its target, unit %u, file %f";
    case msg::invalid_address: return "processor exception: access to an invalid address";
    case msg::misaligned_data: return "processor exception: misaligned data";
    case msg::breakpoint: return "processor exception: breakpoint";
    case msg::single_step: return "processor exception: single step";
    case msg::bounds_exceeded: return "processor exception: array subscript out of its bounds";
    case msg::fp_stack_check: return "processor exception: floating-point stack check";
    case msg::integer_divide: return "processor exception: integer division by zero";
    case msg::integer_overflow: return "processor exception: integer overflow";
    case msg::privileged_instruction: return "processor exception: privileged instruction";
    case msg::in_page_error: return "processor exception: in-page error";
    case msg::illegal_instruction: return "processor exception: illegal instruction";
    case msg::noncontinuable: return "processor exception: the exception cannot be continued";
    case msg::stack_overflow: return "processor exception: stack overflow";
    case msg::invalid_disposition: return "processor exception: invalid exception disposition";
    case msg::unknown_exception: return "processor exception: unclassified, code %x hex (%d)";
    case msg::level_zero: return "the energy level must not be 0";
    case msg::console_event: return "program aborting on the %e event";
  }
  return nullptr;  // a number outside the list
}

// Every report of the list is severe but the console event's.
constexpr Severity severity_of(msg::Number number) {
  return number == msg::console_event ? Severity::error : Severity::severe;
}

}  // namespace

const char* message_template(ReportCode code) {
  const auto number = static_cast<msg::Number>(code.number());
  const char* text = text_of(number);
  if (text == nullptr || code != make_code(severity_of(number), number)) return not_found;
  return text;
}

}  // namespace runtime
