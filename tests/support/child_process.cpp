#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace test_support {
namespace {

void must(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// The child's end of a stream: the descriptor given, or a new pipe whose
// other end is kept here in `ours`.
int child_end(int given, bool child_reads, int& ours) {
  if (given >= 0) return given;
  int ends[2];
  must(pipe2(ends, O_CLOEXEC) == 0, "pipe");
  ours = child_reads ? ends[1] : ends[0];
  return child_reads ? ends[0] : ends[1];
}

}  // namespace

std::vector<int> every_signal() {
  std::vector<int> all;
  for (int s = 1; s <= SIGRTMAX; ++s) all.push_back(s);
  return all;
}

long long now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

ChildProcess::ChildProcess(const std::string& binary, const ChildOptions& options) {
  const int in = child_end(options.stdin_fd, true, input_);
  const int out = child_end(options.stdout_fd, false, output_);
  const int err = child_end(options.stderr_fd, false, error_);
  pid_ = fork();
  must(pid_ >= 0, "fork");
  if (pid_ == 0) {
    // dup2 clears close-on-exec on the copies; the pipes' other ends close
    // at exec.
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (chdir(options.directory.c_str()) != 0) _exit(126);
    for (const std::string& e : options.environment) putenv(const_cast<char*>(e.c_str()));
    for (int s : {SIGINT, SIGQUIT, SIGHUP, SIGPIPE, SIGALRM}) signal(s, SIG_DFL);
    for (int s : options.ignored_signals) signal(s, SIG_IGN);
    sigset_t mask;
    sigemptyset(&mask);
    for (int s : options.blocked_signals) sigaddset(&mask, s);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    if (options.in_child) options.in_child();
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& a : options.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  if (options.stdin_fd < 0) close(in);
  if (options.stdout_fd < 0) close(out);
  if (options.stderr_fd < 0) close(err);
}

ChildProcess::~ChildProcess() {
  if (!reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {input_, output_, error_})
    if (fd >= 0) close(fd);
}

void ChildProcess::close_input() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

bool ChildProcess::read_until(int fd, std::string& text, std::string_view until, int limit_ms) {
  const long long limit = now_ms() + limit_ms;
  char buffer[4096];
  while (until.empty() || text.find(until) == std::string::npos) {
    const long long left = limit - now_ms();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return until.empty();
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

void ChildProcess::send(int signal) const { kill(pid_, signal); }

int ChildProcess::wait(int limit_ms) {
  if (reaped_) return -1;
  int wstatus = 0;
  for (const long long limit = now_ms() + limit_ms;;) {
    const pid_t done = waitpid(pid_, &wstatus, WNOHANG);
    if (done == pid_) break;
    if (now_ms() >= limit) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      reaped_ = true;
      return -1;
    }
    usleep(5 * 1000);
  }
  reaped_ = true;
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

}  // namespace test_support
