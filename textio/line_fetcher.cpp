#include "textio/line_fetcher.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"
#include "platform/process.h"
#include "runtime/report_code.h"

namespace textio {

namespace msg = runtime::msg;

bool LineFetcher::grow() {
  const std::size_t new_size = size_ == 0 ? first_buffer_size : size_ * 2;
  if (new_size < size_) return false;
  void* block = port_.resize(buffer_, new_size);
  if (block == nullptr) return false;
  buffer_ = static_cast<char*>(block);
  size_ = new_size;
  return true;
}

msg::Number LineFetcher::fetch(std::string_view& line) {
  system_error_ = 0;
  if (buffer_ == nullptr && !grow()) return msg::no_memory_for_line;

  // What was held over moves to the front and is looked at first.
  std::size_t end = held_end_ - held_start_;
  if (held_start_ != 0) std::memmove(buffer_, buffer_ + held_start_, end);
  held_start_ = held_end_ = 0;

  std::size_t line_end = 0;
  std::size_t next = 0;  // where the bytes held over for the next fetch begin
  if (const void* lf = std::memchr(buffer_, '\n', end)) {
    line_end = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_);
    next = line_end + 1;
  } else {
    // A console delivers one typed line per read; a file is read in blocks and
    // repositioned; anything else is read byte by byte so that nothing beyond
    // the line leaves the pipe.
    const platform::HandleKind kind = port_.kind(handle_);
    for (;;) {
      if (end == size_ && !grow()) {
        held_end_ = end;
        return msg::no_memory_for_line;
      }
      const std::size_t room = size_ - end;
      const std::size_t ask = kind == platform::HandleKind::console ? room
                              : kind == platform::HandleKind::disk  ? std::min(disk_block, room)
                                                                     : 1;
      const platform::IoResult got = port_.read(handle_, buffer_ + end, ask);
      if (got.error != 0) {
        if (platform::is_interrupted(got.error)) {
          // Give a pending console event the chance to end the program.
          platform::yield_processor();
          continue;
        }
        system_error_ = got.error;
        held_end_ = end;
        return platform::is_end_of_input(got.error) ? msg::end_of_input : msg::read_error;
      }
      if (got.count == 0) {
        if (end == 0) return msg::end_of_input;
        line_end = next = end;  // the last line, without a line end
        break;
      }
      const std::size_t from = end;
      end += got.count;
      if (const void* found = std::memchr(buffer_ + from, '\n', got.count)) {
        line_end = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_);
        next = line_end + 1;
        // Put back what a block read took beyond the line; should the file
        // refuse, those bytes stay held over instead.
        if (kind == platform::HandleKind::disk && end > next &&
            port_.seek(handle_, -static_cast<std::int64_t>(end - next)) == 0) {
          end = next;
        }
        break;
      }
      if (got.count < ask) {
        line_end = next = end;
        break;
      }
    }
  }

  held_start_ = next;
  held_end_ = end;
  if (line_end > 0 && buffer_[line_end - 1] == '\r') --line_end;
  if (line_end == 1 && buffer_[0] == '\x1A') return msg::end_of_input;
  line = std::string_view(buffer_, line_end);
  return msg::none;
}

}  // namespace textio
