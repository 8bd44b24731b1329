// Free-form replies: the scanning of one value and its conversion, over any
// source of lines.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/report_code.h"

namespace textio {

class LineSource {
 public:
  // Makes `line` the next line (without its line end), valid until the next
  // call.  Returns msg::none, or the message number of the failure (end of
  // input, read error, no memory).
  virtual runtime::msg::Number fetch(std::string_view& line) = 0;

 protected:
  ~LineSource() = default;
};

// Reads one reply from a fresh line of `source`.  Returns msg::none when the
// reply gave a value (stored in `target`) or gave none (`target` unchanged),
// else the message number of the failure.
runtime::msg::Number read_integer_reply(LineSource& source, std::int32_t& target);
runtime::msg::Number read_real_reply(LineSource& source, double& target);

}  // namespace textio
