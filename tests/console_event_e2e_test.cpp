// The console's interrupt, break and close events, sent as signals to a program
// inside the run-time frame while it waits for input, computes or writes
// records; with its event thread, and where no thread can be started.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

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
};

const std::string boxwave_1d = test_support::program_command("BOXWAVE_1D_COMMAND", BOXWAVE_1D_BINARY);
const std::string boxwave_2d = test_support::program_command("BOXWAVE_2D_COMMAND", BOXWAVE_2D_BINARY);

// How long an ending may wait for a record write or for its own report line.
constexpr int end_bound_ms = 3000;

// Far beyond any prompt answer: only a program that never ends reaches it.
constexpr int hang_limit_ms = 20000;

struct Ending {
  std::string err;
  bool hung = false;
  bool exited = false;
  int status = -1;  // exit status, or the signal that ended it
};

// Starts `binary` with `argument` (none when null) in `directory`; standard
// error goes to `error_fd` when one is given, else to a pipe read here.
std::unique_ptr<ChildProcess> start(const std::string& binary, const char* argument,
                                    const std::string& directory = ".", int error_fd = -1) {
  ChildOptions options;
  options.directory = directory;
  if (argument != nullptr) options.arguments = {argument};
  options.stderr_fd = error_fd;
  return std::make_unique<ChildProcess>(binary, options);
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
  // The program sends itself a hang-up and reports the end of input at once:
  // whichever claims the end first writes its lines alone and sets the status.
  for (const ProbeProgram& program : probe_programs) {
    int event_ends = 0, report_ends = 0;
    for (int round = 0; round < 100; ++round) {
      SCOPED_TRACE(std::string(program.name) + ", round " + std::to_string(round));
      const auto probe = start_probe(program, "hang-up-at-end-of-input");
      const Ending e = finish(*probe);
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

TEST(ConsoleEvents, AnEventEndsAProgramWhoseFileWriteNeverReturnsAtTheBound) {
  // The third record write to Result.txt, a regular file, never returns: the
  // end waits for it as long as the bound, then goes ahead without it.
  const ProbeProgram stalled[] = {
      {"with its event thread", STALLED_PROBE_BINARY},
      {"without an event thread", STALLED_THREADLESS_PROBE_BINARY},
  };
  for (const ProbeProgram& program : stalled) {
    SCOPED_TRACE(program.name);
    TempDir dir;
    const auto probe = start_probe(program, "write-records", dir.path());
    ASSERT_TRUE(wait_ready(*probe));
    const std::string two_records = "           0           0   1.000000    \r\n"
                                    "           1           1   1.000000    \r\n";
    for (long long limit = now_ms() + hang_limit_ms;
         test_support::read_file(dir.file("Result.txt")) != two_records && now_ms() < limit;)
      usleep(1000);
    usleep(200 * 1000);  // the third write has begun and does not return
    const long long sent = now_ms();
    probe->send(SIGINT);
    expect_event_report(finish(*probe), events[0]);
    EXPECT_GE(now_ms() - sent, end_bound_ms - 100) << "the end did not wait for the record";
    EXPECT_EQ(test_support::read_file(dir.file("Result.txt")), two_records);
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
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    fcntl(err[1], F_SETFL, O_NONBLOCK);
    const std::string block(4096, 'x');
    while (write(err[1], block.data(), block.size()) > 0) {
    }
    fcntl(err[1], F_SETFL, 0);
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
  std::string expected;
  for (int i = 0; i < 11; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%12d%12d   1.000000    \r\n", i, i);
    expected += line;
  }
  EXPECT_EQ(test_support::read_file(dir.file("Result.txt")), expected);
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
