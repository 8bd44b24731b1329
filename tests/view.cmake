# The viewer page in headless Chromium (plot/tests/test_view.py), where the
# build makes the page (-DBOXWAVE_VIEWER=ON): in a build for this machine, as
# the test runs boxwave_2d.  The screenshot of each case stays in
# view-screenshots/ of the build directory for a person to look at.
if(NOT BOXWAVE_VIEWER OR CMAKE_CROSSCOMPILING)
  return()
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME view.Browser
  COMMAND ${Python3_EXECUTABLE} -B ${PROJECT_SOURCE_DIR}/plot/tests/test_view.py)
set_tests_properties(view.Browser PROPERTIES
  TIMEOUT 600
  ENVIRONMENT "BOXWAVE_VIEW_PAGE=${BOXWAVE_VIEW_PAGE};BOXWAVE_VIEW_ARTIFACTS=${CMAKE_BINARY_DIR}/view-screenshots;BOXWAVE_GOLDEN_DIR=${CMAKE_CURRENT_SOURCE_DIR}/golden;BOXWAVE_2D_BINARY=$<TARGET_FILE:boxwave_2d>;PYTHONDONTWRITEBYTECODE=1")
