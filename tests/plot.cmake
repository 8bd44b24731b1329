# boxwave-plot: the Python command that draws a Result.txt, with matplotlib.
# Installed, it runs on /usr/bin/python3 (its first line); the tests run it on
# the interpreter found here (-DPython3_EXECUTABLE=... chooses another).
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  execute_process(
    COMMAND ${Python3_EXECUTABLE} -c "import matplotlib, numpy"
    RESULT_VARIABLE boxwave_plot_check
    OUTPUT_QUIET ERROR_QUIET)
endif()
if(NOT Python3_Interpreter_FOUND OR NOT boxwave_plot_check EQUAL 0)
  message(STATUS "boxwave-plot tests skipped: no Python 3 with matplotlib "
                 "(apt-get install python3-matplotlib)")
  return()
endif()

set(boxwave_plot_tests ${PROJECT_SOURCE_DIR}/plot/tests/test_boxwave_plot.py)
foreach(group IN ITEMS DocumentTests DrawTests CaseTests CommandTests)
  add_test(NAME plot.${group}
    COMMAND ${Python3_EXECUTABLE} -B ${boxwave_plot_tests} ${group})
  set_tests_properties(plot.${group} PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "BOXWAVE_GOLDEN_DIR=${CMAKE_CURRENT_SOURCE_DIR}/golden;BOXWAVE_1D_BINARY=$<TARGET_FILE:boxwave_1d>;BOXWAVE_2D_BINARY=$<TARGET_FILE:boxwave_2d>;BOXWAVE_REFERENCES=$<TARGET_FILE:boxwave-references>;PYTHONDONTWRITEBYTECODE=1")
endforeach()
