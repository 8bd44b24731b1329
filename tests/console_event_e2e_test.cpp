// The console's interrupt, break and close events, sent as signals to a program
// inside the run-time frame while it waits for input, computes or writes
// records; with its event thread, where no thread can be started, and where
// only the watchdog's thread could be made; and the ending's bound while the
// program is stopped and continued.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/run_program.h"

namespace {

using test_support::ChildOptions;
using test_support::ChildProcess;
using test_support::TempDir;
using test_support::now_ms;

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
    {"without a thread for the event", NO_EVENT_THREAD_PROBE_BINARY},
};

const std::string boxwave_1d = test_support::program_command("BOXWAVE_1D_COMMAND", BOXWAVE_1D_BINARY);
const std::string boxwave_2d = test_support::program_command("BOXWAVE_2D_COMMAND", BOXWAVE_2D_BINARY);

// How long an ending waits for a record write, and how long it lasts at most
// from its start, whatever it waits for.
constexpr int record_wait_ms = 2000;
constexpr int end_bound_ms = 3000;
// What a loaded machine adds to an ending that keeps its bound.
constexpr int bound_slack_ms = 700;

// Far beyond any prompt answer: only a program that never ends reaches it.
constexpr int hang_limit_ms = 20000;

struct Ending {
  std::string err;
  bool hung = false;
  bool exited = false;
  int status = -1;  // exit status, or the signal that ended it
};

// Starts `binary` with `argument` (none when null) and `options`.
std::unique_ptr<ChildProcess> start(const std::string& binary, const char* argument,
                                    ChildOptions options) {
  if (argument != nullptr) options.arguments = {argument};
  return std::make_unique<ChildProcess>(binary, options);
}

// The same in `directory`; standard error goes to `error_fd` when one is
// given, else to a pipe read here.
std::unique_ptr<ChildProcess> start(const std::string& binary, const char* argument,
                                    const std::string& directory = ".", int error_fd = -1) {
  ChildOptions options;
  options.directory = directory;
  options.stderr_fd = error_fd;
  return start(binary, argument, options);
}

// The probe with system calls that stall or fail on request, with its event
// thread and without.
const ProbeProgram injected_probes[] = {
    {"with its event thread", INJECTED_PROBE_BINARY},
    {"without an event thread", INJECTED_THREADLESS_PROBE_BINARY},
};

ChildOptions injecting(const char* what, const std::string& directory) {
  ChildOptions options;
  options.directory = directory;
  options.environment = {std::string("PROBE_INJECT=") + what};
  return options;
}

// The first `count` records of the probe's write-records.
std::string probe_records(int count) {
  std::string records;
  for (int i = 0; i < count; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%12d%12d   1.000000    \r\n", i, i);
    records += line;
  }
  return records;
}

// Waits until `file` holds `content`.
bool wait_for_file(const std::string& file, const std::string& content) {
  for (long long limit = now_ms() + hang_limit_ms; now_ms() < limit; usleep(1000))
    if (test_support::read_file(file) == content) return true;
  return false;
}

// The read end of a pipe that is full and never read, as a program's standard
// error; `ends` receives both ends.
void make_full_pipe(int (&ends)[2]) {
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  fcntl(ends[1], F_SETFL, O_NONBLOCK);
  const std::string block(4096, 'x');
  while (write(ends[1], block.data(), block.size()) > 0) {
  }
  fcntl(ends[1], F_SETFL, 0);
}

// What the program wrote to a full pipe made by make_full_pipe, after the
// filler, read to the end; the pipe's write end must be closed here first.
std::string drain(int read_end) {
  std::string text;
  EXPECT_TRUE(ChildProcess::read_until(read_end, text, "", hang_limit_ms)) << "the program never ended";
  return text.substr(std::min(text.find_first_not_of('x'), text.size()));
}

std::unique_ptr<ChildProcess> start_probe(const ProbeProgram& program, const char* mode,
                                          const std::string& directory = ".") {
  return start(program.binary, mode, directory);
}

bool wait_ready(const ChildProcess& probe) {
  std::string out;
  return ChildProcess::read_until(probe.output(), out, "ready\n", hang_limit_ms);
}

// Standard error to its end, and how the program ended.
Ending finish(ChildProcess& program) {
  Ending e;
  e.hung = !ChildProcess::read_until(program.error(), e.err, "", hang_limit_ms);
  const int status = program.wait(e.hung ? 0 : hang_limit_ms);
  e.exited = status >= 0 && status < 128;
  e.status = e.exited ? status : status - 128;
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

// The id of the program's thread named `name` ("boxwave watch", "boxwave
// events"), 0 when it has none.
pid_t thread_named(pid_t pid, const std::string& name) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return 0;
  pid_t found = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    if (test_support::read_file(tasks + "/" + entry->d_name + "/comm") == name + "\n") found = std::atoi(entry->d_name);
  }
  closedir(dir);
  return found;
}

void send_to_thread(pid_t pid, pid_t thread, int signal) {
  ASSERT_NE(thread, 0) << "no such thread";
  ASSERT_EQ(syscall(SYS_tgkill, pid, thread, signal), 0);
}

TEST(ConsoleEvents, EachEndsTheProgramWithOneLineAndItsStatus) {
  for (const ProbeProgram& program : probe_programs) {
    for (const char* mode : {"wait-reading", "wait-computing"}) {
      for (const Event& event : events) {
        SCOPED_TRACE(std::string(program.name) + ": " + mode + " " + event.name);
        const auto probe = start_probe(program, mode);
        ASSERT_TRUE(wait_ready(*probe));
        probe->send(event.signal);
        expect_event_report(finish(*probe), event);
      }
    }
  }
}

TEST(ConsoleEvents, AnEventAmongRecordWritesLeavesOnlyWholeRecords) {
  for (const ProbeProgram& program : probe_programs) {
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(std::string(program.name) + ", round " + std::to_string(round));
      TempDir dir;
      const auto probe = start_probe(program, "write-records", dir.path());
      ASSERT_TRUE(wait_ready(*probe));
      usleep(static_cast<useconds_t>(round % 5) * 1000);
      probe->send(SIGINT);
      const Ending e = finish(*probe);
      expect_event_report(e, events[0]);
      const std::string records = test_support::read_file(dir.file("Result.txt"));
      EXPECT_EQ(records.size() % 41, 0u) << records.size() << " bytes";
      EXPECT_TRUE(records.empty() || records.substr(records.size() - 2) == "\r\n");
    }
  }
}

TEST(ConsoleEvents, AnEventAndASevereReportAtOnceGiveOneEnding) {
  // The program sends itself a hang-up and reports the end of input at once,
  // the event thread given a different head start in each round: the event
  // came first and ends the run, whichever thread answers it, with its line
  // alone and its status.
  for (const ProbeProgram& program : probe_programs) {
    for (int round = 0; round < 100; ++round) {
      SCOPED_TRACE(std::string(program.name) + ", round " + std::to_string(round));
      const auto probe = start_probe(program, "hang-up-at-end-of-input");
      const Ending e = finish(*probe);
      expect_event_report(e, events[2]);
      if (e.hung) break;
    }
  }
}

TEST(ConsoleEvents, RepeatedInterruptsAtThePromptNeverLeaveItAsleep) {
  // The signals come as soon as the program announces its read, so some of
  // them land before the read has begun.  Only the first is answered.
  for (const ProbeProgram& program : probe_programs) {
    for (int round = 0; round < 30; ++round) {
      SCOPED_TRACE(std::string(program.name) + ", round " + std::to_string(round));
      const auto probe = start_probe(program, "wait-reading");
      ASSERT_TRUE(wait_ready(*probe));
      for (int i = 0; i < 1 + round % 3; ++i) probe->send(SIGINT);
      const Ending e = finish(*probe);
      expect_event_report(e, events[0]);
      if (e.hung) break;
    }
  }
}

TEST(ConsoleEvents, AnEventEndsAProgramWhoseRecordWriteWaitsForAReaderAtOnce) {
  // Result.txt is a FIFO whose reader has shrunk its room to one page and
  // never reads: the program's record write blocks once the page is full.
  struct Writer {
    const char* name;
    std::string binary;
    const char* argument;
    std::size_t record_size;
  };
  const Writer writers[] = {
      {"boxwave_1d", boxwave_1d, nullptr, 65},
      {"boxwave_2d", boxwave_2d, nullptr, 41},
      {"probe without an event thread", THREADLESS_PROBE_BINARY, "write-records", 41},
  };
  constexpr int page = 4096;
  for (const Writer& writer : writers) {
    for (const Event& event : events) {
      SCOPED_TRACE(std::string(writer.name) + ", " + event.name);
      TempDir dir;
      const std::string fifo = dir.file("Result.txt");
      ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
      const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(reader, 0);
      ASSERT_EQ(fcntl(reader, F_SETPIPE_SZ, page), page);
      const auto program = start(writer.binary, writer.argument, dir.path());
      ASSERT_EQ(write(program->input(), "1\n", 2), 2);
      int queued = 0;
      for (long long limit = now_ms() + hang_limit_ms;
           queued + static_cast<int>(writer.record_size) <= page && now_ms() < limit;)
        if (ioctl(reader, FIONREAD, &queued) != 0 || queued + writer.record_size <= page) usleep(1000);
      ASSERT_GT(queued + static_cast<int>(writer.record_size), page) << "the FIFO never filled";
      usleep(200 * 1000);  // the next record write has begun and waits
      const long long sent = now_ms();
      program->send(event.signal);
      const Ending e = finish(*program);
      expect_event_report(e, event);
      EXPECT_LT(now_ms() - sent, end_bound_ms) << "the end waited for the blocked write";
      close(reader);
    }
  }
}

TEST(ConsoleEvents, AnEventEndsAProgramWhoseFileWriteNeverReturnsAfterTheRecordWait) {
  // The third record write to Result.txt, a regular file, never returns (a
  // signal handler may still run in it): the end waits for it as long as the
  // record wait, then goes ahead without it.  The same when the program was
  // started with every signal blocked.
  for (const ProbeProgram& program : injected_probes) {
    for (const bool all_blocked : {false, true}) {
      SCOPED_TRACE(std::string(program.name) + (all_blocked ? ", every signal blocked at start" : ""));
      TempDir dir;
      ChildOptions options = injecting("stalled-write", dir.path());
      if (all_blocked) options.blocked_signals = test_support::every_signal();
      const auto probe = start(program.binary, "write-records", options);
      ASSERT_TRUE(wait_ready(*probe));
      ASSERT_TRUE(wait_for_file(dir.file("Result.txt"), probe_records(2)));
      usleep(200 * 1000);  // the third write has begun and does not return
      const long long sent = now_ms();
      probe->send(SIGINT);
      expect_event_report(finish(*probe), events[0]);
      const long long took = now_ms() - sent;
      EXPECT_GE(took, record_wait_ms - 100) << "the end did not wait for the record";
      EXPECT_LT(took, end_bound_ms + bound_slack_ms);
      EXPECT_EQ(test_support::read_file(dir.file("Result.txt")), probe_records(2));
    }
  }
}

TEST(ConsoleEvents, TheBoundHoldsWhileTheProgramWaitsWhereNoSignalHandlerRuns) {
  // The third record write waits where only the end of the process breaks
  // the wait off, as on a hard network mount whose server went away.  With
  // standard error read, the event's line comes after the record wait; with
  // standard error a full pipe, the event thread is stuck too, and the
  // process still ends with the event's status at the bound.
  for (const bool error_full : {false, true}) {
    for (const Event& event : events) {
      SCOPED_TRACE(std::string(event.name) + (error_full ? ", standard error full" : ""));
      TempDir dir;
      int err[2] = {-1, -1};
      ChildOptions options = injecting("stuck-write", dir.path());
      if (error_full) {
        make_full_pipe(err);
        options.stderr_fd = err[1];
      }
      const auto probe = start(INJECTED_PROBE_BINARY, "write-records", options);
      ASSERT_TRUE(wait_ready(*probe));
      ASSERT_TRUE(wait_for_file(dir.file("Result.txt"), probe_records(2)));
      usleep(200 * 1000);
      const long long sent = now_ms();
      probe->send(event.signal);
      if (error_full) {
        EXPECT_EQ(probe->wait(hang_limit_ms), event.status);
        close(err[0]);
        close(err[1]);
      } else {
        expect_event_report(finish(*probe), event);
        EXPECT_GE(now_ms() - sent, record_wait_ms - 100);
      }
      EXPECT_LT(now_ms() - sent, end_bound_ms + bound_slack_ms);
      EXPECT_EQ(test_support::read_file(dir.file("Result.txt")), probe_records(2));
    }
  }
}

TEST(ConsoleEvents, AnEventThreadThatLosesTheEndKeepsTheWinnersBound) {
  // The end of input at the last prompt claims the end; its line then waits
  // for ever on a full standard error.  A hang-up comes after the claim: the
  // event thread, having lost the end, waits; the process still ends with the
  // report's status at the bound.
  int err[2];
  make_full_pipe(err);
  TempDir dir;
  ChildOptions options;
  options.directory = dir.path();
  options.stderr_fd = err[1];
  const auto probe = start(fault_probe, "record-then-prompt", options);
  ASSERT_TRUE(wait_ready(*probe));
  const long long ended_input = now_ms();
  probe->close_input();
  usleep(300 * 1000);
  probe->send(SIGHUP);
  EXPECT_EQ(probe->wait(hang_limit_ms), 24);
  EXPECT_LT(now_ms() - ended_input, end_bound_ms + bound_slack_ms);
  close(err[0]);
  close(err[1]);
}

TEST(ConsoleEvents, TimeSpentStoppedDoesNotCountAgainstTheBound) {
  // A hang-up while the third record write does not return, then a stop of
  // four seconds, longer than the bound, from 0.3 s into the ending.  Where
  // the write can still take a signal handler, the ending goes on after the
  // continue and writes its line; where it cannot and standard error is full,
  // only the bound ends the process, with the rest of its time after the
  // continue.
  constexpr int stop_after_ms = 300, stopped_ms = 4000;
  for (const bool stuck : {false, true}) {
    SCOPED_TRACE(stuck ? "write stuck, standard error full" : "write stalled");
    TempDir dir;
    int err[2] = {-1, -1};
    ChildOptions options = injecting(stuck ? "stuck-write" : "stalled-write", dir.path());
    if (stuck) {
      make_full_pipe(err);
      options.stderr_fd = err[1];
    }
    const auto probe = start(INJECTED_PROBE_BINARY, "write-records", options);
    ASSERT_TRUE(wait_ready(*probe));
    ASSERT_TRUE(wait_for_file(dir.file("Result.txt"), probe_records(2)));
    usleep(200 * 1000);
    probe->send(SIGHUP);
    usleep(stop_after_ms * 1000);
    probe->send(SIGSTOP);
    usleep(stopped_ms * 1000);
    const long long continued = now_ms();
    probe->send(SIGCONT);
    if (stuck) {
      EXPECT_EQ(probe->wait(hang_limit_ms), events[2].status);
      // Less than a tenth of a second of the stop may count as running time.
      EXPECT_GE(now_ms() - continued, end_bound_ms - stop_after_ms - 200) << "the stop counted";
      close(err[0]);
      close(err[1]);
    } else {
      expect_event_report(finish(*probe), events[2]);
    }
    EXPECT_LT(now_ms() - continued, end_bound_ms + bound_slack_ms);
    EXPECT_EQ(test_support::read_file(dir.file("Result.txt")), probe_records(2));
  }
}

TEST(ConsoleEvents, AStopInAnyModeAndAtAnyMomentOfAnEndingKeepsItsLine) {
  // A hang-up at the prompt; its line waits on a full standard error.  The
  // program is stopped for four seconds, longer than the bound, and
  // continued; the pipe is drained 0.3 s later.  The line comes, since the
  // ending still has most of its time.
  struct Case {
    const char* name;
    std::string binary;
    const char* inject;  // null: none
    bool stop_when_held;  // at the moment the injection holds open; else 0.3 s into the ending
  };
  const Case cases[] = {
      {"with its event thread", fault_probe, nullptr, false},
      {"without a thread for the event", NO_EVENT_THREAD_PROBE_BINARY, nullptr, false},
      {"between the claim of the end and the start of the watchdog's count", INJECTED_PROBE_BINARY,
       "held-end-call", true},
  };
  constexpr int stopped_ms = 4000, drained_after_ms = 300;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int err[2];
    make_full_pipe(err);
    ChildOptions options;
    if (c.inject != nullptr) options = injecting(c.inject, ".");
    options.stderr_fd = err[1];
    const auto probe = start(c.binary, "wait-reading", options);
    close(err[1]);
    std::string out;
    ASSERT_TRUE(ChildProcess::read_until(probe->output(), out, "ready\n", hang_limit_ms));
    probe->send(SIGHUP);
    if (c.stop_when_held) {
      ASSERT_TRUE(ChildProcess::read_until(probe->output(), out, "held\n", hang_limit_ms));
    } else {
      usleep(300 * 1000);
    }
    probe->send(SIGSTOP);
    usleep(stopped_ms * 1000);
    probe->send(SIGCONT);
    usleep(drained_after_ms * 1000);
    Ending e;
    e.err = drain(err[0]);
    const int status = probe->wait(hang_limit_ms);
    e.exited = status >= 0 && status < 128;
    e.status = e.exited ? status : status - 128;
    expect_event_report(e, events[2]);
    close(err[0]);
  }
}

TEST(ConsoleEvents, OnlyTheTimeTheProgramRunsCountsAgainstTheBound) {
  // A hang-up at the prompt whose line waits for ever on a full standard
  // error: only the bound ends the process.  Meanwhile the program is stopped
  // and continued over and over, as a CPU limiter does, or sent lone
  // continues: each way it runs for the bound's 3 seconds, give or take what
  // a busy machine adds, before it ends.
  struct Case {
    const char* name;
    long run_us;
    long stop_us;  // 0: a lone continue instead of a stop
  };
  const Case cases[] = {
      {"stopped 50 ms in every 100 ms", 50'000, 50'000},
      {"a lone continue every 0.5 ms", 500, 0},
  };
  const auto now_us = [] {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1'000'000LL + t.tv_nsec / 1000;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int err[2];
    make_full_pipe(err);
    const auto probe = start(fault_probe, "wait-reading", ".", err[1]);
    std::string out;
    ASSERT_TRUE(ChildProcess::read_until(probe->output(), out, "ready\n", hang_limit_ms));
    const long long began = now_us();
    long long stopped = 0, ended = 0;
    probe->send(SIGHUP);
    while (ended == 0 && now_us() - began < hang_limit_ms * 1000LL) {
      for (const long long run_end = now_us() + c.run_us; ended == 0 && now_us() < run_end;) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(probe->pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == probe->pid())
          ended = now_us();
        else
          usleep(static_cast<useconds_t>(std::min(1000L, c.run_us)));
      }
      if (ended != 0) break;
      if (c.stop_us == 0) {
        probe->send(SIGCONT);
        continue;
      }
      const long long stop = now_us();
      probe->send(SIGSTOP);
      usleep(static_cast<useconds_t>(c.stop_us));
      probe->send(SIGCONT);
      stopped += now_us() - stop;
    }
    EXPECT_EQ(probe->wait(hang_limit_ms), events[2].status);
    ASSERT_NE(ended, 0) << "the program never ended";
    const long long ran_ms = (ended - began - stopped) / 1000;
    std::cout << c.name << ": ended after " << ran_ms << " ms of running, " << stopped / 1000 << " ms stopped\n";
    EXPECT_GE(ran_ms, end_bound_ms - 500) << "time stopped counted against the bound";
    EXPECT_LT(ran_ms, end_bound_ms + 2 * bound_slack_ms) << "the bound stretched";
    close(err[0]);
    close(err[1]);
  }
}

TEST(ConsoleEvents, AnEventRaisedOnTheProgramsThreadBeforeItStartedIsAnswered) {
  // The parent blocks the signal, raises it on its own thread (pending there,
  // not for the whole process) and starts the program on that thread.
  for (const ProbeProgram& program : probe_programs) {
    for (const Event& event : events) {
      SCOPED_TRACE(std::string(program.name) + ", " + event.name);
      ChildOptions options;
      options.blocked_signals = {event.signal};
      const int signal = event.signal;
      options.in_child = [signal] { raise(signal); };
      const auto probe = start(program.binary, "wait-reading", options);
      expect_event_report(finish(*probe), event);
    }
  }
}

TEST(ConsoleEvents, AnEventDuringAnOpenThatThenFailsEndsTheRunWithItsLine) {
  // The interrupt comes while the result file's first open waits, and the
  // open then fails: the event came first and ends the run.
  for (const ProbeProgram& program : injected_probes) {
    SCOPED_TRACE(program.name);
    TempDir dir;
    const auto probe = start(program.binary, "write-records", injecting("interrupted-open", dir.path()));
    expect_event_report(finish(*probe), events[0]);
  }
}

TEST(ConsoleEvents, SignalsIgnoredAtStartStayIgnoredAndBlockedOnesAreTaken) {
  // Signals sent first that must be ignored, then the event that ends the
  // program, which may have been blocked at start.
  struct Case {
    const char* name;
    std::vector<int> ignored, blocked, ignored_sent;
    const Event& ending;
  };
  const Case cases[] = {
      {"started by nohup", {SIGHUP}, {}, {SIGHUP}, events[0]},
      {"started in the background by a shell", {SIGINT, SIGQUIT}, {}, {SIGINT, SIGQUIT}, events[2]},
      {"interrupt blocked", {}, {SIGINT, SIGQUIT, SIGHUP}, {}, events[0]},
      {"break blocked", {}, {SIGINT, SIGQUIT, SIGHUP}, {}, events[1]},
      {"hang-up blocked", {}, {SIGINT, SIGQUIT, SIGHUP}, {}, events[2]},
  };
  for (const ProbeProgram& program : probe_programs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(program.name) + ", " + c.name);
      ChildOptions options;
      options.ignored_signals = c.ignored;
      options.blocked_signals = c.blocked;
      const auto probe = start(program.binary, "wait-reading", options);
      ASSERT_TRUE(wait_ready(*probe));
      for (int signal : c.ignored_sent) probe->send(signal);
      if (!c.ignored_sent.empty()) usleep(300 * 1000);  // long enough to have ended on them
      probe->send(c.ending.signal);
      expect_event_report(finish(*probe), c.ending);
    }
  }
}

TEST(ConsoleEvents, AProgramStartedByNohupRunsThroughAHangUp) {
  ChildOptions options;
  TempDir dir;
  options.directory = dir.path();
  options.ignored_signals = {SIGHUP};
  const auto program = start(boxwave_2d, nullptr, options);
  std::string out;
  ASSERT_TRUE(ChildProcess::read_until(program->output(), out, "?", hang_limit_ms));
  program->send(SIGHUP);
  usleep(300 * 1000);
  // A program that ended on the hang-up has closed its input: that is a
  // failure of this test, not its end.
  signal(SIGPIPE, SIG_IGN);
  ASSERT_EQ(write(program->input(), "1\n0\n", 4), 4);
  const Ending e = finish(*program);
  EXPECT_EQ(e.err, "");
  EXPECT_TRUE(e.exited);
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(test_support::read_file(dir.file("Result.txt")),
            test_support::read_file(BOXWAVE_GOLDEN_DIR "/boxwave_2d.level1.Result.txt"));
}

TEST(ConsoleEvents, AUnitThatCannotBeClosedIsReportedAfterTheEndingThatCameFirst) {
  // Every close reports a lost write.  The first ending writes its line; the
  // failed close of Result.txt then writes its own and sets the status, so
  // that the lost write is not left unsaid.
  struct Case {
    const char* name;
    int signal;  // 0: end of input instead
    const char* first;
  };
  const Case cases[] = {
      {"interrupt at the last prompt", SIGINT, "boxwave: error (200): "},
      {"end of input at the last prompt", 0, "boxwave: severe (24): "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto probe = start(INJECTED_PROBE_BINARY, "record-then-prompt", injecting("failing-close", dir.path()));
    ASSERT_TRUE(wait_ready(*probe));
    if (c.signal != 0)
      probe->send(c.signal);
    else
      probe->close_input();
    const Ending e = finish(*probe);
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.status, 28);
    EXPECT_EQ(e.err.rfind(c.first, 0), 0u) << e.err;
    const std::size_t close_line = e.err.find("boxwave: severe (28): ");
    EXPECT_NE(close_line, std::string::npos) << e.err;
    EXPECT_NE(e.err.find("Result.txt", close_line), std::string::npos) << e.err;
    EXPECT_EQ(test_support::read_file(dir.file("Result.txt")), probe_records(1));
  }
}

TEST(ConsoleEvents, AStandardErrorThatNobodyReadsDoesNotKeepAnEndingAlive) {
  // Standard error is a full pipe that is never read: the report line cannot
  // be written, and the program still ends with its status.
  struct Case {
    const char* name;
    std::string binary;
    const char* argument;
    int signal;  // 0: end of input instead, a severe report
    int status;
  };
  const Case cases[] = {
      {"break at boxwave_2d's prompt", boxwave_2d, nullptr, SIGQUIT, 1},
      {"break without an event thread", THREADLESS_PROBE_BINARY, "wait-reading", SIGQUIT, 1},
      {"end of input at boxwave_2d's prompt", boxwave_2d, nullptr, 0, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int err[2];
    make_full_pipe(err);
    TempDir dir;
    const auto program = start(c.binary, c.argument, dir.path(), err[1]);
    if (c.signal != 0) {
      std::string out;
      ASSERT_TRUE(ChildProcess::read_until(program->output(), out, c.argument ? "ready\n" : "?",
                                           hang_limit_ms));
      program->send(c.signal);
    } else {
      program->close_input();
    }
    EXPECT_EQ(program->wait(end_bound_ms + hang_limit_ms), c.status);
    close(err[0]);
    close(err[1]);
  }
}

TEST(ConsoleEvents, AnEndingNeverEmptiesTheResultFileItClosed) {
  // The ending thread is held after closing every unit while the program
  // opens the result file for its next record.
  TempDir dir;
  const auto program = start(ENDING_RACE_PROBE_BINARY, nullptr, dir.path());
  expect_event_report(finish(*program), events[0]);
  EXPECT_EQ(test_support::read_file(dir.file("Result.txt")), probe_records(11));
}

TEST(ConsoleEvents, AClosedTerminalIsTheCloseEvent) {
  // boxwave_2d on a pseudo-terminal whose other side is closed, as when its
  // window is closed or the link to it is lost: while it waits at its
  // prompt, where the read fails before any hang-up signal comes, or none
  // comes at all where the terminal is not the program's own; or before it
  // starts, where the prompt's write fails.  Each way, the close event.
  struct Case {
    const char* name;
    bool controlling;
    bool closed_before_start;
  };
  const Case cases[] = {
      {"at the prompt, not its controlling terminal", false, false},
      {"at the prompt, its controlling terminal", true, false},
      {"before the prompt", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    if (c.closed_before_start) {
      close(master);
      master = -1;
    }
    TempDir dir;
    ChildOptions options;
    options.directory = dir.path();
    options.stdin_fd = terminal;
    options.stdout_fd = terminal;
    if (c.controlling)
      options.in_child = [] {
        setsid();
        ioctl(STDIN_FILENO, TIOCSCTTY, 0);
      };
    const auto program = start(boxwave_2d, nullptr, options);
    close(terminal);
    if (master >= 0) {
      std::string shown;
      ASSERT_TRUE(ChildProcess::read_until(master, shown, "?", hang_limit_ms)) << shown;
      usleep(100 * 1000);  // the read has begun
      close(master);
    }
    expect_event_report(finish(*program), events[2]);
  }
}

TEST(ConsoleEvents, AnEventTakenBeforeAFailureEndsTheRun) {
  // The program sends itself a hang-up and reports the end of input at once.
  // The event thread finds the hang-up but is held before it answers, as by
  // a stop that comes at once (Ctrl+C, then Ctrl+Z) until the program is
  // continued: the failure comes later, and the event still ends the run.
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const auto probe = start(INJECTED_PROBE_BINARY, "hang-up-at-end-of-input", injecting("held-event", "."));
    expect_event_report(finish(*probe), events[2]);
  }
}

TEST(ConsoleEvents, AnEventSentToOneThreadAloneIsAnswered) {
  // Sent with tgkill to the program's first thread, or to the watchdog's,
  // while the program waits at its prompt.
  for (const char* target : {"program", "boxwave watch"}) {
    for (const Event& event : events) {
      SCOPED_TRACE(std::string(target) + ", " + event.name);
      TempDir dir;
      const auto probe = start(fault_probe, "record-then-prompt", dir.path());
      ASSERT_TRUE(wait_ready(*probe));
      usleep(50 * 1000);
      const pid_t thread = std::strcmp(target, "program") == 0 ? probe->pid() : thread_named(probe->pid(), target);
      send_to_thread(probe->pid(), thread, event.signal);
      expect_event_report(finish(*probe), event);
    }
  }
}

TEST(ConsoleEvents, AStopOfJobControlStopsAProgramStuckInAWrite) {
  // A hang-up while the third record write waits where only the end of the
  // process breaks it off, standard error full: only the bound ends the
  // process.  Meanwhile it is stopped for half a second by each stop of job
  // control in turn (Ctrl+Z; a read and a write of the terminal from the
  // background), which the stuck thread cannot act on: the program's other
  // threads take them, and the time stopped does not count.
  TempDir dir;
  int err[2];
  make_full_pipe(err);
  ChildOptions options = injecting("stuck-write", dir.path());
  options.stderr_fd = err[1];
  // A group of its own, whose parent, this test, is in another group of the
  // session: the system discards these stops in a group without such a
  // parent, wherever the test runs.
  options.in_child = [] { setpgid(0, 0); };
  const auto probe = start(INJECTED_PROBE_BINARY, "write-records", options);
  ASSERT_TRUE(wait_ready(*probe));
  ASSERT_TRUE(wait_for_file(dir.file("Result.txt"), probe_records(2)));
  usleep(200 * 1000);
  const long long began = now_ms();
  probe->send(SIGHUP);
  long long stopped = 0;
  for (int stop : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    usleep(300 * 1000);
    const long long at = now_ms();
    probe->send(stop);
    usleep(500 * 1000);
    probe->send(SIGCONT);
    stopped += now_ms() - at;
  }
  EXPECT_EQ(probe->wait(hang_limit_ms), events[2].status);
  const long long ran_ms = now_ms() - began - stopped;
  // A slice of the watchdog's sleep, a tenth of a second, may pass before a
  // stop is taken.
  EXPECT_GE(ran_ms, end_bound_ms - 3 * 150) << "a stop did not stop the program";
  EXPECT_LT(ran_ms, end_bound_ms + bound_slack_ms);
  close(err[0]);
  close(err[1]);
}

TEST(ConsoleEvents, AFaultSignalSentDuringAnEndingChangesNothing) {
  // A hang-up at the last prompt, its line held by a full standard error;
  // then a fault signal sent by another process to the watchdog's thread, to
  // the event thread, or to the process between a stop and a continue.  The
  // ending goes on, and the bound ends it with the event's status.
  struct Case {
    const char* name;
    const char* thread;  // null: the process
    int signal;
  };
  std::vector<Case> cases = {
      {"SIGSEGV to the watchdog", "boxwave watch", SIGSEGV},
      {"SIGBUS to the event thread", "boxwave events", SIGBUS},
      {"SIGSEGV to the stopped process", nullptr, SIGSEGV},
      {"SIGBUS to the stopped process", nullptr, SIGBUS},
  };
  // Under qemu-user the process is the emulator's, which at times takes a
  // fault signal sent to it for a fault of its own and dies of it: there
  // the signals go to the program's threads alone.
  const char* target = std::getenv("BOXWAVE_TARGET");
  if (target != nullptr && std::string_view(target) == "aarch64")
    std::erase_if(cases, [](const Case& c) { return c.thread == nullptr; });
  struct Run {
    std::unique_ptr<ChildProcess> probe;
    int err[2];
    TempDir dir;
  };
  std::vector<std::unique_ptr<Run>> runs;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    auto run = std::make_unique<Run>();
    make_full_pipe(run->err);
    ChildOptions options;
    options.directory = run->dir.path();
    options.stderr_fd = run->err[1];
    run->probe = start(fault_probe, "record-then-prompt", options);
    ASSERT_TRUE(wait_ready(*run->probe));
    run->probe->send(SIGHUP);
    runs.push_back(std::move(run));
  }
  usleep(300 * 1000);
  const long long sent = now_ms();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Case& c = cases[i];
    ChildProcess& probe = *runs[i]->probe;
    if (c.thread != nullptr) {
      send_to_thread(probe.pid(), thread_named(probe.pid(), c.thread), c.signal);
    } else {
      probe.send(SIGSTOP);
      probe.send(c.signal);
      probe.send(SIGCONT);
    }
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(runs[i]->probe->wait(hang_limit_ms), events[2].status);
    EXPECT_LT(now_ms() - sent, end_bound_ms + bound_slack_ms);
    close(runs[i]->err[0]);
    close(runs[i]->err[1]);
  }
}

TEST(ConsoleEvents, TheBoundHoldsUnderAFloodOfAnySignalThatChangesNothing) {
  // A hang-up at the prompt whose line waits for ever on a full standard
  // error, in a program started with SIGURG blocked; then SIGURG, which
  // does nothing by default, as fast as it can be sent.
  int err[2];
  make_full_pipe(err);
  ChildOptions options;
  options.stderr_fd = err[1];
  options.blocked_signals = {SIGURG};
  const auto probe = start(fault_probe, "wait-reading", options);
  ASSERT_TRUE(wait_ready(*probe));
  const long long sent = now_ms();
  probe->send(SIGHUP);
  siginfo_t info{};
  while (now_ms() - sent < end_bound_ms + 2 * bound_slack_ms &&
         !(waitid(P_PID, static_cast<id_t>(probe->pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == probe->pid()))
    for (int i = 0; i < 100; ++i) kill(probe->pid(), SIGURG);
  EXPECT_EQ(probe->wait(hang_limit_ms), events[2].status);
  EXPECT_LT(now_ms() - sent, end_bound_ms + bound_slack_ms);
  close(err[0]);
  close(err[1]);
}

TEST(ConsoleEvents, TheBoundHoldsWhereTheSystemRefusesItsSleeps) {
  // A sandbox's filter that answers ppoll with EINTR, or refuses ppoll and
  // answers clock_nanosleep with EINTR.  A hang-up at the prompt: with
  // standard error read, its line comes; with standard error full, the bound
  // ends the program.  The programs run side by side.
  struct Run {
    std::string name;
    bool error_full;
    int err[2] = {-1, -1};
    std::unique_ptr<ChildProcess> probe;
  };
  std::vector<std::unique_ptr<Run>> runs;
  for (const char* refused : {"refused-ppoll", "refused-sleeps"}) {
    for (const bool error_full : {false, true}) {
      auto run = std::make_unique<Run>();
      run->name = std::string(refused) + (error_full ? ", standard error full" : "");
      run->error_full = error_full;
      ChildOptions options = injecting(refused, ".");
      if (error_full) {
        make_full_pipe(run->err);
        options.stderr_fd = run->err[1];
      }
      run->probe = start(INJECTED_PROBE_BINARY, "wait-reading", options);
      ASSERT_TRUE(wait_ready(*run->probe));
      runs.push_back(std::move(run));
    }
  }
  const long long sent = now_ms();
  for (const auto& run : runs) run->probe->send(SIGHUP);
  for (const auto& run : runs) {
    SCOPED_TRACE(run->name);
    if (run->error_full) {
      EXPECT_EQ(run->probe->wait(hang_limit_ms), events[2].status);
      EXPECT_GE(now_ms() - sent, end_bound_ms - 100) << "the bound came early";
      close(run->err[0]);
      close(run->err[1]);
    } else {
      expect_event_report(finish(*run->probe), events[2]);
    }
    EXPECT_LT(now_ms() - sent, end_bound_ms + bound_slack_ms);
  }
}

TEST(ConsoleEvents, OtherSignalsKeepTheirDefaultAction) {
  const auto probe = start_probe(probe_programs[0], "wait-reading");
  ASSERT_TRUE(wait_ready(*probe));
  probe->send(SIGTERM);
  const Ending e = finish(*probe);
  EXPECT_FALSE(e.hung);
  EXPECT_FALSE(e.exited);
  EXPECT_EQ(e.status, SIGTERM);
  EXPECT_EQ(e.err, "");
}

}  // namespace
