// The console's interrupt, break and close events, sent as signals to a program
// inside the run-time frame while it waits for input, computes or writes
// records; with its event thread, and where no thread can be started.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>

#include "tests/support/run_program.h"

namespace {

using test_support::TempDir;

// The probe of this build, or the command in FAULT_PROBE_COMMAND (another
// build of it, such as the 64-bit ARM one under qemu).
const std::string fault_probe = test_support::program_command("FAULT_PROBE_COMMAND", FAULT_PROBE_BINARY);

struct ProbeProgram {
  const char* name;
  std::string binary;
};

const ProbeProgram probe_programs[] = {
    {"with its event thread", fault_probe},
    {"without an event thread", THREADLESS_PROBE_BINARY},
};

// Far beyond any prompt answer: only a program that never ends reaches it.
constexpr int hang_limit_ms = 20000;


struct Probe {
  pid_t pid = -1;
  int input = -1;   // kept open, so that a read of the program waits
  int output = -1;
  int error = -1;
};

struct Ending {
  std::string err;
  bool hung = false;
  bool exited = false;
  int status = -1;  // exit status, or the signal that ended it
};

Probe start_probe(const ProbeProgram& program, const char* mode, const std::string& directory = ".") {
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // What the program finds is the system's default for every signal.
    for (int s : {SIGINT, SIGQUIT, SIGHUP}) signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (chdir(directory.c_str()) != 0) _exit(126);
    execl(program.binary.c_str(), "fault_probe", mode, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  return {pid, in[1], out[0], err[0]};
}

// Reads `fd` until `until` appears or the end; false when it does not come.
bool read_until(int fd, std::string& text, const std::string& until) {
  char buffer[4096];
  while (until.empty() || text.find(until) == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, hang_limit_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return until.empty();
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

bool wait_ready(const Probe& probe) {
  std::string out;
  return read_until(probe.output, out, "ready\n");
}

Ending finish(const Probe& probe) {
  Ending e;
  e.hung = !read_until(probe.error, e.err, "");
  if (e.hung) kill(probe.pid, SIGKILL);
  int wstatus = 0;
  waitpid(probe.pid, &wstatus, 0);
  e.exited = WIFEXITED(wstatus);
  e.status = e.exited ? WEXITSTATUS(wstatus) : WTERMSIG(wstatus);
  close(probe.input);
  close(probe.output);
  close(probe.error);
  return e;
}

struct Event {
  int signal;
  const char* name;
  int status;
};

const Event events[] = {
    {SIGINT, "interrupt", 0},
    {SIGQUIT, "break", 1},
    {SIGHUP, "close", 2},
};

void expect_event_report(const Ending& e, const Event& event) {
  EXPECT_FALSE(e.hung);
  EXPECT_TRUE(e.exited) << "ended by signal " << e.status;
  EXPECT_EQ(e.status, event.status);
  // One line of the error class, with no traceback after it.
  const std::string start = "boxwave: error (200): ";
  EXPECT_EQ(e.err.substr(0, start.size()), start) << e.err;
  EXPECT_NE(e.err.find(event.name), std::string::npos) << e.err;
  EXPECT_EQ(e.err.find('\n'), e.err.size() - 1) << e.err;
}

TEST(ConsoleEvents, EachEndsTheProgramWithOneLineAndItsStatus) {
  for (const ProbeProgram& program : probe_programs) {
    for (const char* mode : {"wait-reading", "wait-computing"}) {
      for (const Event& event : events) {
        SCOPED_TRACE(std::string(program.name) + ": " + mode + " " + event.name);
        const Probe probe = start_probe(program, mode);
        ASSERT_GT(probe.pid, 0);
        ASSERT_TRUE(wait_ready(probe));
        kill(probe.pid, event.signal);
        expect_event_report(finish(probe), event);
      }
    }
  }
}

TEST(ConsoleEvents, AnEventAmongRecordWritesLeavesOnlyWholeRecords) {
  for (const ProbeProgram& program : probe_programs) {
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(std::string(program.name) + ", round " + std::to_string(round));
      TempDir dir;
      const Probe probe = start_probe(program, "write-records", dir.path());
      ASSERT_GT(probe.pid, 0);
      ASSERT_TRUE(wait_ready(probe));
      usleep(static_cast<useconds_t>(round % 5) * 1000);
      kill(probe.pid, SIGINT);
      const Ending e = finish(probe);
      expect_event_report(e, events[0]);
      const std::string records = test_support::read_file(dir.file("Result.txt"));
      EXPECT_EQ(records.size() % 41, 0u) << records.size() << " bytes";
      EXPECT_TRUE(records.empty() || records.substr(records.size() - 2) == "\r\n");
    }
  }
}

TEST(ConsoleEvents, AnEventAndASevereReportAtOnceGiveOneEnding) {
  // The program sends itself a hang-up and reports the end of input at once:
  // whichever claims the end first writes its lines alone and sets the status.
  for (const ProbeProgram& program : probe_programs) {
    int event_ends = 0, report_ends = 0;
    for (int round = 0; round < 100; ++round) {
      SCOPED_TRACE(std::string(program.name) + ", round " + std::to_string(round));
      const Probe probe = start_probe(program, "hang-up-at-end-of-input");
      ASSERT_GT(probe.pid, 0);
      const Ending e = finish(probe);
      ASSERT_FALSE(e.hung);
      ASSERT_TRUE(e.exited) << "ended by signal " << e.status;
      if (e.status == events[2].status) {
        ++event_ends;
        expect_event_report(e, events[2]);
      } else {
        ++report_ends;
        EXPECT_EQ(e.status, 24);
        const std::string start = "boxwave: severe (24): end of input";
        EXPECT_EQ(e.err.substr(0, start.size()), start) << e.err;
        EXPECT_EQ(e.err.find("(200)"), std::string::npos) << e.err;
      }
    }
    std::cout << program.name << ": the event ended " << event_ends << " runs, the report "
              << report_ends << "\n";
  }
}

TEST(ConsoleEvents, RepeatedInterruptsAtThePromptNeverLeaveItAsleep) {
  // The signals come as soon as the program announces its read, so some of
  // them land before the read has begun.  Only the first is answered.
  for (const ProbeProgram& program : probe_programs) {
    for (int round = 0; round < 30; ++round) {
      SCOPED_TRACE(std::string(program.name) + ", round " + std::to_string(round));
      const Probe probe = start_probe(program, "wait-reading");
      ASSERT_GT(probe.pid, 0);
      ASSERT_TRUE(wait_ready(probe));
      for (int i = 0; i < 1 + round % 3; ++i) kill(probe.pid, SIGINT);
      const Ending e = finish(probe);
      expect_event_report(e, events[0]);
      if (e.hung) break;
    }
  }
}

TEST(ConsoleEvents, OtherSignalsKeepTheirDefaultAction) {
  const Probe probe = start_probe(probe_programs[0], "wait-reading");
  ASSERT_GT(probe.pid, 0);
  ASSERT_TRUE(wait_ready(probe));
  kill(probe.pid, SIGTERM);
  const Ending e = finish(probe);
  EXPECT_FALSE(e.hung);
  EXPECT_FALSE(e.exited);
  EXPECT_EQ(e.status, SIGTERM);
  EXPECT_EQ(e.err, "");
}

}  // namespace
