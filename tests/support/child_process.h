// A program started as a child of the test, with its standard streams
// connected to the test: the one way the tests start a program.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct ChildOptions {
  std::string directory = ".";          // where the program runs
  std::vector<std::string> arguments;   // after the program name
  std::vector<std::string> environment; // NAME=value added to ours
  // A descriptor to give the child as standard input, output or error; -1: a
  // pipe to this test (input() stays open until close_input(), so that a read
  // of the program waits).
  int stdin_fd = -1;
  int stdout_fd = -1;
  int stderr_fd = -1;
  // The signal state the program inherits: these ignored, these blocked; the
  // rest at the system's default and unblocked.
  std::vector<int> ignored_signals;
  std::vector<int> blocked_signals;
  // Runs in the child just before the program starts, with its streams,
  // directory and signals in place.
  std::function<void()> in_child;
};

// Every signal number of the system, for blocked_signals.
std::vector<int> every_signal();

// Milliseconds of a clock that never goes back, for the tests' time limits.
long long now_ms();

class ChildProcess {
 public:
  // The program finds every signal at the system's default and none blocked,
  // whatever the test runs under, but for those the options name.
  ChildProcess(const std::string& binary, const ChildOptions& options);
  // Kills and reaps a child still running; closes the pipes.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The pipes' ends on this side, -1 for a stream given as a descriptor.
  int input() const { return input_; }
  int output() const { return output_; }
  int error() const { return error_; }
  void close_input();

  // Reads from `fd` (output() or error()) into `text` until it holds `until`,
  // or to the end when `until` is empty; false when that does not come within
  // `limit_ms`.
  static bool read_until(int fd, std::string& text, std::string_view until, int limit_ms);

  void send(int signal) const;

  // The exit status, 128 + the signal that ended it, or -1 when it had not
  // ended within `limit_ms` (it is then killed).
  int wait(int limit_ms);

 private:
  pid_t pid_ = -1;
  int input_ = -1, output_ = -1, error_ = -1;
  bool reaped_ = false;
};

}  // namespace test_support
