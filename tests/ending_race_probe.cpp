// Forces one interleaving of an ending and the program's next record: the
// console event thread runs alone up to the end of the process, having closed
// every unit, and is held there while the program goes on to open the result
// file for its next record; then the process ends.  Linked with --wrap=_exit.
//
// The program writes 11 records of the two-dimensional layout (41 bytes),
// sends itself an interrupt, waits until the ending thread is held, and tries
// a 12th record.  Every record written must stay in the file.
#include <semaphore.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "runtime/runtime.h"
#include "textio/result_file.h"

extern "C" [[noreturn]] void __real__exit(int status);

namespace {
sem_t ending_held;
}  // namespace

// The ending thread, at the end of the process: lets the program run alone,
// then ends.  The program's own end (which should never come) passes through.
extern "C" [[noreturn]] void __wrap__exit(int status) {
  if (gettid() != getpid()) {
    sem_post(&ending_held);
    const timespec hold{0, 500 * 1000 * 1000};
    nanosleep(&hold, nullptr);
  }
  __real__exit(status);
}

namespace {
void write_record(std::int32_t i) {
  textio::open_result_file("Result.txt", "Replace");
  textio::write_result_record({textio::value_of(i), textio::value_of(i), textio::value_of(1.0f)});
}
}  // namespace

int main() {
  runtime::start_runtime();
  sem_init(&ending_held, 0, 0);
  for (std::int32_t i = 0; i < 11; ++i) write_record(i);
  kill(getpid(), SIGINT);
  timespec limit;
  clock_gettime(CLOCK_REALTIME, &limit);
  limit.tv_sec += 10;
  while (sem_timedwait(&ending_held, &limit) != 0 && errno == EINTR) {
  }
  write_record(11);
  runtime::end_program(5);  // the 12th record went through: the end was lost
}
