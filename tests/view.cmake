# The viewer page, where the build makes it (-DBOXWAVE_VIEWER=ON), in a build
# for this machine, as the tests run the programs: its reading code under node
# over the table of cases (plot/tests/test_reading.mjs, quick), and the page
# in headless Chromium (plot/tests/test_view.py), whose computed levels are
# held against the files the programs write.  The screenshot of each
# case stays in view-screenshots/ of the build directory for a person to look
# at.
if(NOT BOXWAVE_VIEWER OR CMAKE_CROSSCOMPILING)
  return()
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME view.Browser
  COMMAND ${Python3_EXECUTABLE} -B ${PROJECT_SOURCE_DIR}/plot/tests/test_view.py)
set_tests_properties(view.Browser PROPERTIES
  TIMEOUT 600
  ENVIRONMENT "BOXWAVE_VIEW_PAGE=${BOXWAVE_VIEW_PAGE};BOXWAVE_VIEW_ARTIFACTS=${CMAKE_BINARY_DIR}/view-screenshots;BOXWAVE_GOLDEN_DIR=${CMAKE_CURRENT_SOURCE_DIR}/golden;BOXWAVE_1D_BINARY=$<TARGET_FILE:boxwave_1d>;BOXWAVE_2D_BINARY=$<TARGET_FILE:boxwave_2d>;PYTHONDONTWRITEBYTECODE=1")
add_test(NAME view.Cases
  COMMAND ${BOXWAVE_NODE} --test ${PROJECT_SOURCE_DIR}/plot/tests/test_reading.mjs)
set_tests_properties(view.Cases PROPERTIES
  TIMEOUT 300
  ENVIRONMENT "BOXWAVE_PYTHON=${Python3_EXECUTABLE};BOXWAVE_GOLDEN_DIR=${CMAKE_CURRENT_SOURCE_DIR}/golden;BOXWAVE_2D_BINARY=$<TARGET_FILE:boxwave_2d>")
