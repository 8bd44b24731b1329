// The lines of an input handle, read so that nothing beyond the line in use
// is taken from a file or a pipe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/handles.h"
#include "textio/reply_scanner.h"

namespace textio {

inline void* resize_block(void* block, std::size_t size) { return std::realloc(block, size); }

// The services a fetch uses; the defaults are the system's.  Tests replace
// them to play back reads that no real handle produces on demand.
struct InputPort {
  platform::HandleKind (*kind)(platform::Handle) = platform::handle_kind;
  platform::IoResult (*read)(platform::Handle, char*, std::size_t) = platform::read_some;
  int (*seek)(platform::Handle, std::int64_t) = platform::seek_relative;
  // realloc semantics; the buffer is given back with std::free.
  void* (*resize)(void*, std::size_t) = resize_block;
};

class LineFetcher final : public LineSource {
 public:
  static constexpr std::size_t first_buffer_size = 8192;
  static constexpr std::size_t disk_block = 256;

  constexpr LineFetcher() = default;
  constexpr explicit LineFetcher(platform::Handle handle, InputPort port = {})
      : handle_(handle), port_(port) {}
  LineFetcher(const LineFetcher&) = delete;
  LineFetcher& operator=(const LineFetcher&) = delete;
  ~LineFetcher() { std::free(buffer_); }

  void attach(platform::Handle handle) { handle_ = handle; }

  // The next line, without its line end and without one carriage return
  // before it.  Returns msg::none, or end_of_input (a read of nothing, a line of
  // exactly the byte 1A hex, or a read the system ended that way),
  // read_error, or no_memory_for_line.
  runtime::msg::Number fetch(std::string_view& line) override;

  // The system's code recorded by the last fetch, 0 when it recorded none.
  int system_error() const { return system_error_; }

  // Bytes read beyond the current line and kept for the next fetches.
  std::size_t held_over() const { return held_end_ - held_start_; }
  std::size_t buffer_size() const { return size_; }

 private:
  bool grow();

  platform::Handle handle_ = platform::invalid_handle;
  InputPort port_{};
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::size_t held_start_ = 0;
  std::size_t held_end_ = 0;
  int system_error_ = 0;
};

}  // namespace textio
