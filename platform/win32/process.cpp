#include "platform/process.h"

#include <windows.h>

namespace platform {

void exit_process(std::uint32_t status) { ExitProcess(status); }

std::uint32_t current_thread_id() { return GetCurrentThreadId(); }

void yield_processor() { Sleep(0); }

void prepare_process() {
  // A console program never stops to show a dialog box: not for a drive
  // without a medium, nor for an exception that the run time reports itself.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

}  // namespace platform
