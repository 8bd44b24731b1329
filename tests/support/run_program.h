// Runs a program as a user would: in a directory of its own, with standard
// input from a file, a pipe or a pseudo-terminal, and its output captured.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace test_support {

enum class InputKind { file, pipe, terminal };

struct RunOptions {
  std::string directory;                // where the program runs
  std::string input;                    // everything typed or redirected
  InputKind input_kind = InputKind::pipe;
  std::vector<std::string> arguments;   // after the program name
  std::vector<std::string> environment; // NAME=value added to ours
  std::function<void()> in_child;       // runs in the child before exec
  int stdout_fd = -1;                   // give the child this as standard output
};

struct RunResult {
  std::string out;  // standard output, unless stdout_fd was given
  std::string err;
  int status = -1;  // exit status, or 128 + signal number
  // From a terminal each line is typed only once the program has written
  // something new: what standard output held when each line was typed.
  std::vector<std::string> out_when_typed;
};

RunResult run_program(const std::string& binary, const RunOptions& options);

// The program under test: the command that the environment variable
// `variable` names when it is set (a wrapper that runs another build of the
// program, such as the Windows one under wine), else `built`.
std::string program_command(const char* variable, const char* built);

// The programs under test are the Windows build, run under wine
// (BOXWAVE_TARGET=windows).
bool windows_target();

// The programs under test are the 64-bit ARM build, run under qemu
// (BOXWAVE_TARGET=aarch64), or, without that variable, this test program's
// own processor is ARM.
bool aarch64_target();

// `path` as the programs under test name it in their reports: under wine the
// Linux file system is drive Z: with backslashes.
std::string native_path(const std::string& path);

// The system's own text for a failure, as the programs under test report it
// (wine's wording for the Windows build).
enum class SystemError { access_denied, broken_pipe, file_in_use, file_too_large, too_many_files };
std::string system_text(SystemError error);

// A fresh directory, removed with its contents at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& contents);
bool file_exists(const std::string& path);

// The lines of a text with CR LF line ends, without them.
std::vector<std::string> lines_of(const std::string& text);

}  // namespace test_support
