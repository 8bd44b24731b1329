# The two programs: the 2D start state, every vector time-step kernel the
# processor runs against the reference, and both programs end to end.
# The program's start state, made as the program makes it.
add_library(boxwave_start_state_2d STATIC support/start_state_2d.cpp)
target_link_libraries(boxwave_start_state_2d PUBLIC boxwave_2d_core)
boxwave_test(psizero_test psizero_test.cpp LIBS boxwave_start_state_2d)
boxwave_test(kernel_test kernel_test.cpp LIBS boxwave_1d_split boxwave_2d_kernels boxwave_start_state_2d)

# boxwave_1d where no thread can be started: the sweep stays on the program's
# thread.
add_executable(boxwave_1d_threadless ${PROJECT_SOURCE_DIR}/boxwave_1d/main.cpp
  ${PROJECT_SOURCE_DIR}/boxwave_1d/boxwave_1d.cpp ${PROJECT_SOURCE_DIR}/boxwave_1d/level_records.cpp no_threads.cpp)
target_link_libraries(boxwave_1d_threadless PRIVATE boxwave_1d_split boxwave_textio)
target_link_options(boxwave_1d_threadless PRIVATE -Wl,--wrap=pthread_create)
boxwave_program(boxwave_1d_threadless)

boxwave_test(program_e2e_test END_TO_END program_e2e_test.cpp LIBS boxwave_test_support)
target_compile_definitions(program_e2e_test PRIVATE
  BOXWAVE_1D_THREADLESS_BINARY="$<TARGET_FILE:boxwave_1d_threadless>")
add_dependencies(program_e2e_test boxwave_1d boxwave_2d boxwave_1d_threadless)

# The references of each result against values made without their closed
# forms, and the programs' own files against them.
boxwave_test(references_test references_test.cpp
  LIBS boxwave_1d_references boxwave_2d_references boxwave_start_state_2d boxwave_test_support)

# The analysis engine over its table of cases, which the views' tests share.
boxwave_test(analysis_test analysis_test.cpp LIBS boxwave_analysis boxwave_reference_tables boxwave_test_support)
target_compile_definitions(analysis_test PRIVATE BOXWAVE_ANALYSIS_CASES="${PROJECT_SOURCE_DIR}/plot/analysis/cases.json")

# The what-if engine: its document, each knob's closed form against the
# scheme stepped by other means, and the rows a level study draws.
boxwave_test(what_if_test what_if_test.cpp what_if_stepping_test.cpp study_rows_test.cpp LIBS boxwave_analysis boxwave_test_support)
# boxwave-references what-if, run as a user runs it (by this build's own
# binary: a cross build's test skips it, as its emulator starts no program).
boxwave_test(what_if_command_test what_if_command_test.cpp LIBS boxwave_analysis boxwave_test_support)
target_compile_definitions(what_if_command_test PRIVATE BOXWAVE_REFERENCES_BINARY="$<TARGET_FILE:boxwave-references>")
add_dependencies(what_if_command_test boxwave-references)
