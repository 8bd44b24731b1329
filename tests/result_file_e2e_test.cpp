// The result file as the programs leave it: records accumulate, each run
// empties the file at its first record, and every way the opening or a write
// can fail.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/golden.h"
#include "tests/support/run_program.h"
#include "tests/support/sanitized.h"

namespace {

using namespace test_support;

const std::string boxwave_2d = program_command("BOXWAVE_2D_COMMAND", BOXWAVE_2D_BINARY);

// The failures run boxwave_2d, which reaches its first record quickly.
struct Outcome {
  RunResult result;
  std::string first_line, second_line;  // of standard error
};

Outcome run_2d(const std::string& directory, std::function<void()> in_child = {}) {
  RunOptions options;
  options.directory = directory;
  options.input = "1\n0\n";
  options.in_child = std::move(in_child);
  Outcome o{run_program(boxwave_2d, options), "", ""};
  const std::string& err = o.result.err;
  std::size_t end = err.find('\n');
  o.first_line = err.substr(0, end);
  if (end != std::string::npos) o.second_line = err.substr(end + 1, err.find('\n', end + 1) - end - 1);
  return o;
}

std::string report(int number, const std::string& reason, const std::string& file) {
  return "boxwave: severe (" + std::to_string(number) + "): " + reason + ", unit 1, file " +
         native_path(file);
}

TEST(ResultFile, RecordsAccumulateAndEachRunEmptiesTheFileAtItsFirstRecord) {
  TempDir dir;
  write_file(dir.file("Result.txt"), std::string(20000, 'x'));
  struct stat before;
  stat(dir.file("Result.txt").c_str(), &before);
  for (int run = 0; run < 2; ++run) {
    Outcome o = run_2d(dir.path());
    EXPECT_EQ(o.result.status, 0);
    EXPECT_TRUE(read_file(dir.file("Result.txt")) == golden("boxwave_2d"));
  }
  struct stat after;
  stat(dir.file("Result.txt").c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino) << "emptied, not deleted and made anew";
}

TEST(ResultFile, DirectoryInTheWayIsAccessDenied) {
  TempDir dir;
  mkdir(dir.file("Result.txt").c_str(), 0755);
  Outcome o = run_2d(dir.path());
  EXPECT_EQ(o.result.status, 9);
  EXPECT_EQ(o.first_line, report(9, "permission to access the file denied", dir.file("Result.txt")));
  EXPECT_EQ(o.result.out, golden_prompt("boxwave_2d"));
}

TEST(ResultFile, ReadOnlyFileIsAWriteErrorAndKeepsItsContents) {
  TempDir dir;
  if (windows_target() && geteuid() == 0)
    GTEST_SKIP() << "wine's server opens the file for the program, with root's right to pass over "
                    "file modes";
  write_file(dir.file("Result.txt"), "kept\r\n");
  chmod(dir.file("Result.txt").c_str(), 0444);
  // Root passes over file modes; without the capability to do so, it obeys them.
  Outcome o = run_2d(dir.path(), [] {
    if (geteuid() == 0 && prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0) _exit(125);
  });
  EXPECT_EQ(o.result.status, 38);
  EXPECT_EQ(o.first_line, "boxwave: " + system_text(SystemError::access_denied));
  EXPECT_EQ(o.second_line, report(38, "error during write", dir.file("Result.txt")));
  EXPECT_EQ(read_file(dir.file("Result.txt")), "kept\r\n");
}

TEST(ResultFile, DeletedCurrentDirectoryIsFileNotFound) {
  if (windows_target())
    GTEST_SKIP() << "wine starts a program whose working directory is gone in the Windows directory";
  TempDir dir;
  const std::string gone = dir.file("gone");
  mkdir(gone.c_str(), 0755);
  Outcome o = run_2d(gone, [gone] { rmdir(gone.c_str()); });
  EXPECT_EQ(o.result.status, 29);
  EXPECT_EQ(o.first_line, report(29, "file not found", "Result.txt"));
}

TEST(ResultFile, FileSizeLimitKeepsOnlyCompleteRecords) {
  if (windows_target())
    GTEST_SKIP() << "under wine the file size limit ends the process by its signal, which a "
                    "Windows program cannot ignore";
  TempDir dir;
  Outcome o = run_2d(dir.path(), [] {
    rlimit limit{1000, 1000};  // 24 records of 41 bytes fit, the 25th does not
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(o.result.status, 38);
  EXPECT_EQ(o.first_line, "boxwave: " + system_text(SystemError::file_too_large));
  EXPECT_EQ(o.second_line, report(38, "error during write", dir.file("Result.txt")));
  EXPECT_EQ(read_file(dir.file("Result.txt")), golden("boxwave_2d").substr(0, 24 * 41));
}

TEST(ResultFile, AWriteThatFailsAndCannotBeCutBackIsReportedByTheWritesReason) {
  if (windows_target()) GTEST_SKIP() << "a Linux memory file is no Windows file";
  // Result.txt leads to a memory file sealed against shrinking, and the file
  // size limit stops the third record after 18 of its 41 bytes: the write
  // fails, and so does cutting its start off again.
  TempDir dir;
  const int file = memfd_create("Result.txt", MFD_ALLOW_SEALING | MFD_CLOEXEC);
  ASSERT_GE(file, 0);
  ASSERT_EQ(fcntl(file, F_ADD_SEALS, F_SEAL_SHRINK), 0);
  const std::string target = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(file);
  ASSERT_EQ(symlink(target.c_str(), dir.file("Result.txt").c_str()), 0);
  Outcome o = run_2d(dir.path(), [] {
    rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(o.result.status, 38);
  EXPECT_EQ(o.first_line, "boxwave: " + system_text(SystemError::file_too_large));
  EXPECT_EQ(o.second_line, report(38, "error during write", dir.file("Result.txt")));
  EXPECT_EQ(read_file(target).substr(0, 2 * 41), golden("boxwave_2d").substr(0, 2 * 41));
  close(file);
}

TEST(ResultFile, LongCurrentDirectoryIsNamedByTheFileNameAlone) {
  if (windows_target())
    GTEST_SKIP() << "Windows has no working directory longer than 260 characters: wine starts such "
                    "a program in the Windows directory";
  TempDir dir;
  std::string deep = dir.path();
  while (deep.size() <= 256) {
    deep += "/" + std::string(50, 'd');
    mkdir(deep.c_str(), 0755);
  }
  mkdir((deep + "/Result.txt").c_str(), 0755);
  Outcome o = run_2d(deep);
  EXPECT_EQ(o.result.status, 9);
  EXPECT_EQ(o.first_line, report(9, "permission to access the file denied", "Result.txt"));
}

TEST(ResultFile, SecondWriterIsRefusedWhileTheFirstRunHoldsTheFile) {
  TempDir dir;
  // The first run stops at its final prompt with every record written and
  // the file still open.
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  ChildOptions options;
  options.directory = dir.path();
  options.stdout_fd = null;
  ChildProcess first(boxwave_2d, options);
  ASSERT_EQ(write(first.input(), "1\n", 2), 2);
  const std::string expected = golden("boxwave_2d");
  for (int i = 0; i < 1000 && read_file(dir.file("Result.txt")).size() < expected.size(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));

  Outcome second = run_2d(dir.path());
  EXPECT_EQ(second.result.status, 30);
  EXPECT_EQ(second.first_line, "boxwave: " + system_text(SystemError::file_in_use));
  EXPECT_EQ(second.second_line, report(30, "the file could not be opened", dir.file("Result.txt")));

  ASSERT_EQ(write(first.input(), "0\n", 2), 2);
  first.close_input();
  EXPECT_EQ(first.wait(60000), 0);
  close(null);
  EXPECT_TRUE(read_file(dir.file("Result.txt")) == expected);
}


TEST(ResultFile, NoHandleLeftForTheProbeIsAnOpenFailureThatKeepsTheRecords) {
  if (windows_target()) GTEST_SKIP() << "wine needs descriptors of its own beyond a limit of four";
  // The programs are built as this test is.
  if (sanitized_build) GTEST_SKIP() << "the sanitizers' checks need descriptors beyond a limit of four";
  TempDir dir;
  // Standard input, output and error, the two descriptors on which the run
  // time waits (console events, the watchdog's call), then the result file:
  // the probe before the second record finds no descriptor left.
  Outcome o = run_2d(dir.path(), [] {
    close_range(3, ~0U, 0);
    rlimit limit{6, 6};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(125);
  });
  EXPECT_EQ(o.result.status, 30);
  EXPECT_EQ(o.first_line, "boxwave: " + system_text(SystemError::too_many_files));
  EXPECT_EQ(o.second_line, report(30, "the file could not be opened", dir.file("Result.txt")));
  EXPECT_EQ(read_file(dir.file("Result.txt")), golden("boxwave_2d").substr(0, 41));
}

TEST(ResultFile, AReportToAClosedStandardErrorNeverLandsInTheFile) {
  if (windows_target()) GTEST_SKIP() << "wine gives a program started without descriptor 2 one of its own";
  TempDir dir;
  RunOptions options;
  options.directory = dir.path();
  options.input = "1\n";  // no final reply: report 24 after the last record
  options.in_child = [] { close(2); };
  const RunResult r = run_program(boxwave_2d, options);
  EXPECT_EQ(r.status, 24);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(read_file(dir.file("Result.txt")) == golden("boxwave_2d"));
}

// All that is waiting in a FIFO, without blocking.
std::string drain(int fd) {
  std::string text;
  char block[4096];
  for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;) text.append(block, static_cast<std::size_t>(n));
  return text;
}

TEST(ResultFile, ADeviceOrAFifoIsWrittenAsItIsAndNeverEmptied) {
  if (windows_target()) GTEST_SKIP() << "a Linux device or FIFO is no Windows file";
  TempDir null_dir;
  ASSERT_EQ(symlink("/dev/null", null_dir.file("Result.txt").c_str()), 0);
  Outcome o = run_2d(null_dir.path());
  EXPECT_EQ(o.result.status, 0);
  EXPECT_EQ(o.result.err, "");

  TempDir fifo_dir;
  ASSERT_EQ(mkfifo(fifo_dir.file("Result.txt").c_str(), 0644), 0);
  // Held open here, so that the records wait in the FIFO (they fit its room).
  const int fifo = open(fifo_dir.file("Result.txt").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(fifo, 0);
  o = run_2d(fifo_dir.path());
  EXPECT_EQ(o.result.status, 0);
  EXPECT_EQ(o.result.err, "");
  EXPECT_TRUE(drain(fifo) == golden("boxwave_2d"));
  close(fifo);
}

}  // namespace
