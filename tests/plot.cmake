# boxwave-plot: the Python command that draws a Result.txt. It runs on the
# system interpreter with Debian's matplotlib (package python3-matplotlib).
set(BOXWAVE_PLOT_PYTHON /usr/bin/python3)
execute_process(
  COMMAND ${BOXWAVE_PLOT_PYTHON} -c "import matplotlib, numpy"
  RESULT_VARIABLE boxwave_plot_check
  OUTPUT_QUIET ERROR_QUIET)
if(NOT boxwave_plot_check EQUAL 0)
  message(FATAL_ERROR
    "boxwave-plot needs matplotlib for ${BOXWAVE_PLOT_PYTHON}: "
    "apt-get install python3-matplotlib")
endif()

set(boxwave_plot_tests ${PROJECT_SOURCE_DIR}/plot/tests/test_boxwave_plot.py)
foreach(group IN ITEMS ReadTests DrawTests RefuseTests)
  add_test(NAME plot.${group}
    COMMAND ${BOXWAVE_PLOT_PYTHON} -B ${boxwave_plot_tests} ${group})
  set_tests_properties(plot.${group} PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "BOXWAVE_GOLDEN_DIR=${PROJECT_SOURCE_DIR}/../shared/golden;PYTHONDONTWRITEBYTECODE=1")
endforeach()
