#include "platform/console_events.h"
#include "platform/handles.h"
#include "runtime/io_failure.h"
#include "runtime/report_code.h"
#include "runtime/unit_table.h"
#include "textio/console.h"
#include "textio/console_unit.h"
#include "textio/line_fetcher.h"
#include "textio/reply_scanner.h"

namespace textio {

namespace {

struct InputUnit {
  runtime::FileUnit unit;
  LineFetcher lines;
};

constinit InputUnit input;

InputUnit& input_unit_in_use() {
  if (!input.unit.open) {
    set_up_console_unit(input.unit, console_input_unit, console_input_file_name, platform::StdStream::input);
    input.lines.attach(input.unit.handle);
  }
  return input;
}

[[noreturn]] void fail(const InputUnit& in, runtime::msg::Number number) {
  // The end of input or a failed read at a terminal that was hung up.
  const bool hung_up = (number == runtime::msg::end_of_input || number == runtime::msg::read_error) &&
                       platform::hung_up_console(in.unit.handle);
  runtime::report_io_failure(
      {in.unit.number, in.unit.file_name, runtime::severe(number), in.lines.system_error(), hung_up});
}

}  // namespace

void read_console_integer(std::int32_t& target) {
  InputUnit& in = input_unit_in_use();
  if (auto failure = read_integer_reply(in.lines, target); failure != runtime::msg::none)
    fail(in, failure);
}

void read_console_real(double& target) {
  InputUnit& in = input_unit_in_use();
  if (auto failure = read_real_reply(in.lines, target); failure != runtime::msg::none)
    fail(in, failure);
}

}  // namespace textio
