// Lines from standard input as files, pipes and terminals deliver them, and
// the console reads built on them.
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "runtime/report_code.h"
#include "runtime/unit_table.h"
#include "textio/console.h"
#include "textio/line_fetcher.h"

namespace {

namespace msg = runtime::msg;
using platform::HandleKind;
using textio::LineFetcher;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd& operator=(Fd&&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

void write_fully(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    ASSERT_GT(n, 0) << std::strerror(errno);
    done += static_cast<std::size_t>(n);
  }
}

std::string read_rest(int fd) {
  std::string out;
  char block[4096];
  for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;)
    out.append(block, static_cast<std::size_t>(n));
  return out;
}

// An unnamed regular file holding `contents`, positioned at its start.
Fd file_holding(const std::string& contents) {
  char name[] = "/tmp/boxwave_input_XXXXXX";
  Fd fd(mkstemp(name));
  EXPECT_GE(fd.get(), 0) << std::strerror(errno);
  unlink(name);
  write_fully(fd.get(), contents);
  lseek(fd.get(), 0, SEEK_SET);
  return fd;
}

// The reading end of a pipe that holds `contents`; the writer is gone.
Fd pipe_holding(const std::string& contents) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  write_fully(ends[1], contents);  // the cases stay below the pipe's capacity
  close(ends[1]);
  return Fd(ends[0]);
}

struct LinesCase {
  std::string input;
  std::vector<std::string> lines;  // then the end of input
};

const std::string a255(255, 'a'), a256(256, 'b'), a257(257, 'c'), a20000(20000, 'd');

const std::vector<LinesCase> lines_cases = {
    {"3\n1\n", {"3", "1"}},
    {"3\n1", {"3", "1"}},  // the last line needs no line end
    {"", {}},
    {"\n\n", {"", ""}},
    {"5\r\n", {"5"}},
    {"5\r\r\n", {"5\r"}},  // only one carriage return is dropped
    {"a\rb\r\n\r\n", {"a\rb", ""}},
    {"x\n\x1A\nmore\n", {"x"}},  // a line of Ctrl+Z alone ends the input
    {"\x1A\r\nmore\n", {}},
    {"\x1A", {}},
    {"5\x1A\n\x1A\x1A\n", {"5\x1A", "\x1A\x1A"}},
    {a255 + "\n" + a256 + "\n" + a257 + "\n", {a255, a256, a257}},
    {a256, {a256}},  // unterminated, and ending on a block boundary
    {a20000 + "\r\nnext\n", {a20000, "next"}},
};

// Where each line ends in `input`, line end included.
std::vector<off_t> line_ends(const std::string& input) {
  std::vector<off_t> ends;
  std::size_t from = 0;
  for (std::size_t lf; (lf = input.find('\n', from)) != std::string::npos; from = lf + 1)
    ends.push_back(static_cast<off_t>(lf + 1));
  if (from < input.size()) ends.push_back(static_cast<off_t>(input.size()));
  return ends;
}

// A disk file and a pipe deliver the same lines; a disk file, read in
// blocks, is put back to stand right after each line.
struct InputSource {
  const char* name;
  Fd (*holding)(const std::string& contents);
  HandleKind kind;
};

const InputSource input_sources[] = {
    {"disk file", file_holding, HandleKind::disk},
    {"pipe", pipe_holding, HandleKind::other},
};

TEST(FetchLine, FromADiskFileOrAPipeEachLineAloneAndAFileStandsAfterIt) {
  for (const InputSource& source : input_sources) {
    for (const LinesCase& c : lines_cases) {
      SCOPED_TRACE(std::string(source.name) + ": " + testing::PrintToString(c.input.substr(0, 40)));
      Fd in = source.holding(c.input);
      ASSERT_EQ(platform::handle_kind(in.get()), source.kind);
      const std::vector<off_t> ends = line_ends(c.input);
      LineFetcher fetcher(in.get());
      std::string_view line;
      for (std::size_t i = 0; i < c.lines.size(); ++i) {
        ASSERT_EQ(fetcher.fetch(line), msg::none);
        EXPECT_EQ(line, c.lines[i]);
        if (source.kind == HandleKind::disk) {
          EXPECT_EQ(lseek(in.get(), 0, SEEK_CUR), ends[i]);
        }
        EXPECT_EQ(fetcher.held_over(), 0u);
      }
      EXPECT_EQ(fetcher.fetch(line), msg::end_of_input);
      EXPECT_EQ(fetcher.system_error(), 0);
    }
  }
}

TEST(FetchLine, APipeIsNotReadBeyondTheLine) {
  Fd in = pipe_holding("12\n34\nrest");
  LineFetcher fetcher(in.get());
  std::string_view line;
  ASSERT_EQ(fetcher.fetch(line), msg::none);
  EXPECT_EQ(line, "12");
  EXPECT_EQ(read_rest(in.get()), "34\nrest");
}

TEST(FetchLine, FromATerminalOneTypedLinePerRead) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0) << std::strerror(errno);
  Fd keyboard(master), terminal(slave);
  termios mode;
  ASSERT_EQ(tcgetattr(slave, &mode), 0);
  mode.c_lflag &= ~(ECHO | ISIG);  // no echo to drain; Ctrl+Z is a plain byte
  mode.c_iflag &= ~ICRNL;          // a carriage return arrives as typed
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &mode), 0);
  ASSERT_EQ(platform::handle_kind(slave), HandleKind::console);

  LineFetcher fetcher(slave);
  std::string_view line;
  write_fully(master, "42\n 17 \r\n");
  ASSERT_EQ(fetcher.fetch(line), msg::none);
  EXPECT_EQ(line, "42");
  EXPECT_EQ(fetcher.held_over(), 0u);  // the terminal gave one line only
  ASSERT_EQ(fetcher.fetch(line), msg::none);
  EXPECT_EQ(line, " 17 ");

  write_fully(master, "abc\x04");  // Ctrl+D after some characters ends the line
  ASSERT_EQ(fetcher.fetch(line), msg::none);
  EXPECT_EQ(line, "abc");

  write_fully(master, "\x1A\n");
  EXPECT_EQ(fetcher.fetch(line), msg::end_of_input);
  write_fully(master, "\x04");  // Ctrl+D at the start of a line: a read of nothing
  EXPECT_EQ(fetcher.fetch(line), msg::end_of_input);
  EXPECT_EQ(fetcher.system_error(), 0);
}

TEST(FetchLine, ReadFailureKeepsTheSystemCode) {
  Fd directory(open("/", O_RDONLY | O_DIRECTORY));
  LineFetcher fetcher(directory.get());
  std::string_view line;
  EXPECT_EQ(fetcher.fetch(line), msg::read_error);
  EXPECT_EQ(fetcher.system_error(), EISDIR);
}

// ---------------------------------------------------------------------------
// Reads played back from a script: a console that delivers long lines, reads
// that are interrupted or fail, a file that will not move, memory that runs out.

struct Step {
  std::string bytes;
  int error = 0;
};

struct Script {
  HandleKind kind = HandleKind::console;
  std::vector<Step> steps;
  std::size_t step = 0;
  std::size_t offset = 0;
  std::vector<std::size_t> asked;
  std::vector<std::int64_t> seeks;
  int seek_error = 0;
  std::size_t memory_limit = std::numeric_limits<std::size_t>::max();
};

Script* script = nullptr;

HandleKind scripted_kind(platform::Handle) { return script->kind; }

platform::IoResult scripted_read(platform::Handle, char* buffer, std::size_t size) {
  script->asked.push_back(size);
  if (script->step == script->steps.size()) return {0, 0};
  const Step& s = script->steps[script->step];
  if (s.error != 0) {
    ++script->step;
    return {0, s.error};
  }
  const std::size_t n = std::min(size, s.bytes.size() - script->offset);
  std::memcpy(buffer, s.bytes.data() + script->offset, n);
  script->offset += n;
  if (script->offset == s.bytes.size()) {
    ++script->step;
    script->offset = 0;
  }
  return {n, 0};
}

int scripted_seek(platform::Handle, std::int64_t delta) {
  script->seeks.push_back(delta);
  return script->seek_error;
}

void* scripted_resize(void* block, std::size_t size) {
  return size > script->memory_limit ? nullptr : std::realloc(block, size);
}

class ScriptedFetch : public testing::Test {
 protected:
  ScriptedFetch() { script = &s; }
  ~ScriptedFetch() override { script = nullptr; }

  // The next line, or the code its fetch failed with.
  std::string next_line() {
    const msg::Number failure = fetcher.fetch(line);
    return failure == msg::none ? std::string(line)
                                : "failure " + std::to_string(static_cast<int>(failure));
  }

  Script s;
  LineFetcher fetcher{0, {scripted_kind, scripted_read, scripted_seek, scripted_resize}};
  std::string_view line;
};

TEST_F(ScriptedFetch, ConsoleLineLongerThanTheBufferDoublesIt) {
  s.steps = {{std::string(20000, 'x') + "\r\n"}, {"next\n"}};
  EXPECT_EQ(next_line(), std::string(20000, 'x'));
  EXPECT_EQ(s.asked, (std::vector<std::size_t>{8192, 8192, 16384}));
  EXPECT_EQ(fetcher.buffer_size(), 32768u);
  EXPECT_EQ(next_line(), "next");
  EXPECT_EQ(s.asked.back(), 32768u);
}

TEST_F(ScriptedFetch, BytesHeldOverSupplyTheNextLines) {
  s.steps = {{"1\n2\r\n3"}};
  EXPECT_EQ(next_line(), "1");
  EXPECT_EQ(fetcher.held_over(), 4u);
  EXPECT_EQ(next_line(), "2");
  EXPECT_EQ(s.asked.size(), 1u);  // taken from what was held over
  EXPECT_EQ(next_line(), "3");  // "3" needs a read, which finds the end
  EXPECT_EQ(fetcher.fetch(line), msg::end_of_input);
}

TEST_F(ScriptedFetch, TheWayOfReadingFollowsTheKindAtEachFetch) {
  s.kind = HandleKind::other;
  s.steps = {{"ab\ncd\nef\n"}};
  ASSERT_EQ(fetcher.fetch(line), msg::none);
  EXPECT_EQ(s.asked, (std::vector<std::size_t>{1, 1, 1}));
  s.kind = HandleKind::disk;
  EXPECT_EQ(next_line(), "cd");
  EXPECT_EQ(s.asked.back(), 256u);
  EXPECT_EQ(s.seeks, (std::vector<std::int64_t>{-3}));  // back over "ef\n"
  EXPECT_EQ(fetcher.held_over(), 0u);
}

TEST_F(ScriptedFetch, AFileThatCannotMoveBackKeepsTheBytes) {
  s.kind = HandleKind::disk;
  s.seek_error = ESPIPE;
  s.steps = {{"ab\ncd\n"}};
  EXPECT_EQ(next_line(), "ab");
  EXPECT_EQ(fetcher.held_over(), 3u);
  EXPECT_EQ(next_line(), "cd");
  EXPECT_EQ(s.asked.size(), 1u);
}

TEST_F(ScriptedFetch, InterruptedReadIsRepeated) {
  s.kind = HandleKind::other;
  s.steps = {{"", EINTR}, {"7\n"}};
  EXPECT_EQ(next_line(), "7");
  EXPECT_EQ(fetcher.system_error(), 0);
}

TEST_F(ScriptedFetch, FailedReadsAndTheirCodes) {
  struct Case {
    int error;
    msg::Number failure;
  };
  for (const Case c : {Case{EIO, msg::read_error}, Case{EBADF, msg::read_error},
                       Case{EPIPE, msg::end_of_input}, Case{ECONNRESET, msg::end_of_input}}) {
    SCOPED_TRACE(std::strerror(c.error));
    s.steps = {{"", c.error}, {"8\n"}};
    s.step = 0;
    EXPECT_EQ(fetcher.fetch(line), c.failure);
    EXPECT_EQ(fetcher.system_error(), c.error);
    EXPECT_EQ(next_line(), "8");  // a later fetch records nothing old
    EXPECT_EQ(fetcher.system_error(), 0);
  }
}

TEST_F(ScriptedFetch, NoMemoryForALongerLine) {
  s.memory_limit = 8192;
  s.steps = {{std::string(9000, 'x') + "\n"}};
  EXPECT_EQ(fetcher.fetch(line), msg::no_memory_for_line);
  EXPECT_EQ(fetcher.system_error(), 0);

  LineFetcher starved{0, {scripted_kind, scripted_read, scripted_seek, scripted_resize}};
  s.memory_limit = 0;
  EXPECT_EQ(starved.fetch(line), msg::no_memory_for_line);
}

// ---------------------------------------------------------------------------
// The console reads: each in a child whose standard input is a file.

void redirect_input(const Fd& in) {
  if (dup2(in.get(), STDIN_FILENO) < 0) _exit(100);
}

// The level, read as the programs read it, with `in` as standard input.
std::int32_t level_read_from(const Fd& in) {
  redirect_input(in);
  std::int32_t level = 0;
  textio::read_console_integer(level);
  return level;
}

// The final reply, read from standard input.
double final_reply_read() {
  double final_reply = 0;
  textio::read_console_real(final_reply);
  return final_reply;
}

TEST(ConsoleRead, BothRepliesFromAFileAndTheInputUnit) {
  Fd in = file_holding("  3  4\n\n1.5\nrest\n");
  EXPECT_EXIT(
      {
        const std::int32_t level = level_read_from(in);
        const double final_reply = final_reply_read();
        runtime::FileUnit* unit = runtime::unit_table().find(-4);
        bool fine = level == 3 && final_reply == 1.5 && unit != nullptr &&
                    std::strcmp(unit->file_name, "CONIN$") == 0 && unit->handle == STDIN_FILENO &&
                    unit->open && lseek(STDIN_FILENO, 0, SEEK_CUR) == 12;
        fine = fine && unit->close(*unit) == 0 && !unit->open && fcntl(STDIN_FILENO, F_GETFD) != -1;
        _exit(fine ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(ConsoleRead, TheLastLineNeedsNoLineEnd) {
  Fd in = file_holding("3\n1");
  EXPECT_EXIT(
      {
        const std::int32_t level = level_read_from(in);
        _exit(level == 3 && final_reply_read() == 1.0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");

  Fd ended = file_holding("3\n");
  EXPECT_EXIT(
      {
        if (level_read_from(ended) != 3) _exit(1);
        final_reply_read();
        _exit(101);
      },
      testing::ExitedWithCode(24), "severe \\(24\\)");
}

TEST(ConsoleRead, APipeKeepsWhatFollowsTheReply) {
  Fd in = pipe_holding("7 8\nrest\n");
  EXPECT_EXIT(
      {
        const std::int32_t level = level_read_from(in);
        _exit(level == 7 && read_rest(STDIN_FILENO) == "rest\n" ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(ConsoleRead, ReadErrorReportsTheSystemText) {
  Fd directory(open("/", O_RDONLY | O_DIRECTORY));
  EXPECT_EXIT(
      {
        redirect_input(directory);
        final_reply_read();
        _exit(101);
      },
      testing::ExitedWithCode(39),
      "Is a directory.*severe \\(39\\).*unit -4, file CONIN\\$");
}

}  // namespace
