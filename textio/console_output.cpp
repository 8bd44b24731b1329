#include <algorithm>

#include "platform/console_events.h"
#include "platform/handles.h"
#include "runtime/io_failure.h"
#include "runtime/unit_table.h"
#include "textio/console.h"
#include "textio/console_unit.h"

namespace textio {
namespace {

inline constexpr int output_unit = -1;
inline constexpr std::size_t line_width = 80;

struct OutputUnit {
  runtime::FileUnit unit;
  // Standard output is a disk file: cut it after the first line, so that an
  // existing longer file holds only what this program wrote.
  bool cut_after_first_line = false;
};

constinit OutputUnit output;

OutputUnit& output_unit_in_use() {
  if (!output.unit.open) {
    set_up_console_unit(output.unit, output_unit, "CONOUT$", platform::StdStream::output);
    output.cut_after_first_line =
        platform::handle_kind(output.unit.handle) == platform::HandleKind::disk;
  }
  return output;
}

}  // namespace

void write_console_text(std::string_view text) {
  OutputUnit& out = output_unit_in_use();
  auto fail = [&out](int error) {
    runtime::report_io_failure({output_unit, out.unit.file_name, runtime::severe(runtime::msg::write_error), error,
                                platform::hung_up_console(out.unit.handle)});
  };
  std::size_t done = 0;
  do {
    char line[line_width + 2];
    const std::size_t n = std::min(text.size() - done, line_width - 1);
    line[0] = ' ';
    text.copy(line + 1, n, done);
    line[1 + n] = '\r';
    line[2 + n] = '\n';
    done += n;

    platform::IoResult written = platform::write_all(out.unit.handle, line, n + 3);
    if (written.error != 0) fail(written.error);
    if (out.cut_after_first_line) {
      out.cut_after_first_line = false;
      // A file that may not be cut (append-only, sealed, or one the system
      // will not cut through this handle) keeps its old tail after what the
      // program wrote: nothing is lost, so the dialogue goes on.
      platform::set_end_here(out.unit.handle);
    }
  } while (done < text.size());
}

}  // namespace textio
