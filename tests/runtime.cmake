# The run-time frame: the floating-point environment, reports, units and the
# end in process; the traceback; and, seen from outside through programs that
# fail or are interrupted on request, processor exceptions and console events.
boxwave_test(runtime_test runtime_test.cpp LIBS boxwave_runtime)
boxwave_test(traceback_test traceback_test.cpp LIBS boxwave_runtime)

add_executable(fault_probe fault_probe.cpp)
target_include_directories(fault_probe PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(fault_probe PRIVATE boxwave_textio)

# The same program where no thread can be started: the console events are
# taken in signal handlers, and an alarm keeps the ending's bound.
add_executable(fault_probe_threadless fault_probe.cpp no_threads.cpp)
target_include_directories(fault_probe_threadless PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(fault_probe_threadless PRIVATE boxwave_textio)
target_link_options(fault_probe_threadless PRIVATE -Wl,--wrap=pthread_create)

# The same program where the watchdog's thread is made at start but not the
# one that answers the console events: they are taken in signal handlers.
add_executable(fault_probe_no_event_thread fault_probe.cpp no_event_thread.cpp)
target_include_directories(fault_probe_no_event_thread PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(fault_probe_no_event_thread PRIVATE boxwave_textio)
target_link_options(fault_probe_no_event_thread PRIVATE -Wl,--wrap=pthread_create)

# The probe with system calls that stall or fail on request (PROBE_INJECT),
# with its event thread and without.
set(injected_calls -Wl,--wrap=pwrite -Wl,--wrap=open -Wl,--wrap=close -Wl,--wrap=sigwaitinfo -Wl,--wrap=sigpending
  -Wl,--wrap=syscall -Wl,--wrap=clock_nanosleep)
add_executable(fault_probe_injected fault_probe.cpp injected_faults.cpp)
target_include_directories(fault_probe_injected PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(fault_probe_injected PRIVATE boxwave_textio)
target_link_options(fault_probe_injected PRIVATE ${injected_calls})
add_executable(fault_probe_injected_threadless fault_probe.cpp injected_faults.cpp no_threads.cpp)
target_include_directories(fault_probe_injected_threadless PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(fault_probe_injected_threadless PRIVATE boxwave_textio)
target_link_options(fault_probe_injected_threadless PRIVATE ${injected_calls} -Wl,--wrap=pthread_create)

# A program whose console event thread is held at the end of the process,
# after every unit was closed, while the program goes on.
add_executable(ending_race_probe ending_race_probe.cpp)
target_include_directories(ending_race_probe PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(ending_race_probe PRIVATE boxwave_textio)
target_link_options(ending_race_probe PRIVATE -Wl,--wrap=_exit)

# A worker thread's environment and fault, on every system (tests/windows
# builds it for Windows).
add_executable(worker_probe worker_probe.cpp)
target_link_libraries(worker_probe PRIVATE boxwave_1d_split boxwave_runtime)

boxwave_test(fault_e2e_test END_TO_END fault_e2e_test.cpp LIBS boxwave_test_support)
target_compile_definitions(fault_e2e_test PRIVATE FAULT_PROBE_BINARY="$<TARGET_FILE:fault_probe>"
  WORKER_PROBE_BINARY="$<TARGET_FILE:worker_probe>")
add_dependencies(fault_e2e_test fault_probe worker_probe)

boxwave_test(console_event_e2e_test END_TO_END console_event_e2e_test.cpp LIBS boxwave_test_support)
target_compile_definitions(console_event_e2e_test PRIVATE
  FAULT_PROBE_BINARY="$<TARGET_FILE:fault_probe>"
  THREADLESS_PROBE_BINARY="$<TARGET_FILE:fault_probe_threadless>"
  NO_EVENT_THREAD_PROBE_BINARY="$<TARGET_FILE:fault_probe_no_event_thread>"
  ENDING_RACE_PROBE_BINARY="$<TARGET_FILE:ending_race_probe>"
  INJECTED_PROBE_BINARY="$<TARGET_FILE:fault_probe_injected>"
  INJECTED_THREADLESS_PROBE_BINARY="$<TARGET_FILE:fault_probe_injected_threadless>")
add_dependencies(console_event_e2e_test fault_probe fault_probe_threadless fault_probe_no_event_thread
  ending_race_probe
  fault_probe_injected fault_probe_injected_threadless boxwave_1d boxwave_2d)
