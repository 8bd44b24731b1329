#include "tests/support/run_program.h"

#include <sys/ioctl.h>

#include "tests/support/child_process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace test_support {
namespace {

void must(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

RunResult run_program(const std::string& binary, const RunOptions& options) {
  const bool terminal = options.input_kind == InputKind::terminal;
  ChildOptions child_options;
  child_options.directory = options.directory;
  child_options.arguments = options.arguments;
  child_options.environment = options.environment;
  child_options.stdout_fd = options.stdout_fd;
  child_options.in_child = [&options, terminal] {
    if (terminal) {
      setsid();
      ioctl(0, TIOCSCTTY, 0);
    }
    if (options.in_child) options.in_child();
  };

  std::string input_path;
  int terminal_master = -1;
  switch (options.input_kind) {
    case InputKind::file:
      input_path = options.directory + "/.stdin";
      write_file(input_path, options.input);
      child_options.stdin_fd = open(input_path.c_str(), O_RDONLY | O_CLOEXEC);
      must(child_options.stdin_fd >= 0, "open input");
      break;
    case InputKind::pipe:
      break;  // the child's input pipe
    case InputKind::terminal:
      must(openpty(&terminal_master, &child_options.stdin_fd, nullptr, nullptr, nullptr) == 0,
           "openpty");
      fcntl(terminal_master, F_SETFD, FD_CLOEXEC);
      fcntl(child_options.stdin_fd, F_SETFD, FD_CLOEXEC);
      break;
  }
  ChildProcess child(binary, child_options);
  if (child_options.stdin_fd >= 0) close(child_options.stdin_fd);

  // Feed the input and drain both outputs together, so that neither side
  // blocks on a full pipe.  A pipe is fed all at once; its writer end then
  // closes (end of input).
  signal(SIGPIPE, SIG_IGN);
  RunResult result;
  std::size_t fed = 0;
  std::size_t typed_at = 0;  // size of the output when the last line was typed
  bool out_open = child.output() >= 0, err_open = true, hung = false;
  char buffer[65536];
  while (out_open || err_open) {
    pollfd fds[3];
    int n = 0;
    int out_index = -1, err_index = -1, feed_index = -1, master_index = -1;
    if (out_open) { fds[n] = {child.output(), POLLIN, 0}; out_index = n++; }
    if (err_open) { fds[n] = {child.error(), POLLIN, 0}; err_index = n++; }
    if (child.input() >= 0) {
      fds[n] = {child.input(), POLLOUT, 0};
      feed_index = n++;
    }
    if (terminal_master >= 0) {
      // Read the echo so the terminal never blocks; type the input once the
      // program waits (a line at a time).
      fds[n] = {terminal_master, static_cast<short>(POLLIN | (fed < options.input.size() && result.out.size() > typed_at ? POLLOUT : 0)), 0};
      master_index = n++;
    }
    if (poll(fds, static_cast<nfds_t>(n), 60000) <= 0) {
      hung = true;  // waiting for input it will never get
      break;
    }
    auto drain = [&](int index, std::string& into, bool& open_flag) {
      if (index < 0 || !(fds[index].revents & (POLLIN | POLLHUP | POLLERR))) return;
      ssize_t got = read(fds[index].fd, buffer, sizeof buffer);
      if (got <= 0) open_flag = false;
      else into.append(buffer, static_cast<std::size_t>(got));
    };
    drain(out_index, result.out, out_open);
    drain(err_index, result.err, err_open);
    if (feed_index >= 0 && (fds[feed_index].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t put = fed < options.input.size()
                        ? write(child.input(), options.input.data() + fed, options.input.size() - fed)
                        : 0;
      if (put > 0) fed += static_cast<std::size_t>(put);
      if (put <= 0 || fed == options.input.size()) child.close_input();
    }
    if (master_index >= 0) {
      if (fds[master_index].revents & POLLIN) {
        if (read(terminal_master, buffer, sizeof buffer) <= 0) {
          close(terminal_master);
          terminal_master = -1;
          continue;
        }
      }
      const bool program_waits = result.out.size() > typed_at;
      if ((fds[master_index].revents & POLLOUT) && fed < options.input.size() && program_waits) {
        typed_at = result.out.size();
        result.out_when_typed.push_back(result.out);
        std::size_t end = options.input.find('\n', fed);
        end = end == std::string::npos ? options.input.size() : end + 1;
        ssize_t put = write(terminal_master, options.input.data() + fed, end - fed);
        if (put > 0) fed += static_cast<std::size_t>(put);
      }
    }
  }
  child.close_input();
  if (hung) child.send(SIGKILL);
  result.status = child.wait(60000);
  if (terminal_master >= 0) close(terminal_master);
  if (!input_path.empty()) unlink(input_path.c_str());
  return result;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "boxwave-XXXXXX").string();
  must(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
}

bool file_exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string program_command(const char* variable, const char* built) {
  const char* command = std::getenv(variable);
  return command != nullptr && command[0] != '\0' ? command : built;
}

namespace {
bool target_is(const char* name) {
  const char* target = std::getenv("BOXWAVE_TARGET");
  return target != nullptr && std::strcmp(target, name) == 0;
}
}  // namespace

bool windows_target() { return target_is("windows"); }

bool aarch64_target() {
#if defined(__aarch64__)
  return true;
#else
  return target_is("aarch64");
#endif
}

std::string native_path(const std::string& path) {
  if (!windows_target() || path.empty() || path[0] != '/') return path;
  std::string windows = "Z:" + path;
  for (char& c : windows)
    if (c == '/') c = '\\';
  return windows;
}

std::string system_text(SystemError error) {
  struct Text {
    const char* linux_text;
    const char* wine_text;
  };
  static const Text texts[] = {
      {"Permission denied", "Access denied."},
      {"Broken pipe", "Pipe not connected."},
      // A second writer: refused by a lock on Linux, by the sharing mode on
      // Windows.
      {"The file is held open by another process", "Sharing violation."},
      {"File too large", "Disk full."},
      {"Too many open files", "Too many open files."},
  };
  const Text& text = texts[static_cast<int>(error)];
  return windows_target() ? text.wine_text : text.linux_text;
}

}  // namespace test_support

std::vector<std::string> test_support::lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find("\r\n", begin);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 2;
  }
  return lines;
}
