# The viewer page, where the build makes it (-DBOXWAVE_VIEWER=ON), in a build
# for this machine, as the tests run the programs: its worker under node over
# the engine's table of cases (plot/tests/test_worker.mjs, quick), and the page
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
  ENVIRONMENT "BOXWAVE_VIEW_PAGE=${BOXWAVE_VIEW_PAGE};BOXWAVE_VIEW_ARTIFACTS=${CMAKE_BINARY_DIR}/view-screenshots;BOXWAVE_REFERENCES_BINARY=$<TARGET_FILE:boxwave-references>;BOXWAVE_GOLDEN_DIR=${CMAKE_CURRENT_SOURCE_DIR}/golden;BOXWAVE_1D_BINARY=$<TARGET_FILE:boxwave_1d>;BOXWAVE_2D_BINARY=$<TARGET_FILE:boxwave_2d>;PYTHONDONTWRITEBYTECODE=1")
# The drivers of the other engines' test (puppeteer-core for Chromium and
# Firefox; WebKitWebDriver is Debian's) and axe-core, the accessibility rules
# it checks the page by, from the npm registry at the versions
# plot/tests/package-lock.json pins.
set(engine_npm_dir ${CMAKE_CURRENT_BINARY_DIR}/view-engines-npm)
set(engine_npm_stamp ${engine_npm_dir}/node_modules/.package-lock.json)
add_custom_command(
  OUTPUT ${engine_npm_stamp}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/plot/tests/package.json
          ${PROJECT_SOURCE_DIR}/plot/tests/package-lock.json ${engine_npm_dir}
  # --ignore-scripts: nothing of theirs runs here, and no browser is fetched.
  COMMAND ${BOXWAVE_NPM} ci --prefer-offline --ignore-scripts --no-audit --no-fund --loglevel=error
  WORKING_DIRECTORY ${engine_npm_dir}
  DEPENDS ${PROJECT_SOURCE_DIR}/plot/tests/package.json ${PROJECT_SOURCE_DIR}/plot/tests/package-lock.json
  COMMENT "npm ci: the browser drivers of the viewer page's tests")
file(MAKE_DIRECTORY ${engine_npm_dir})
add_custom_target(view_engine_drivers ALL DEPENDS ${engine_npm_stamp})

# The page in each engine from disk: Chromium, Firefox ESR and WebKitGTK (on
# a display of its own under xvfb-run).
find_program(BOXWAVE_XVFB_RUN xvfb-run)
foreach(engine chromium firefox webkit)
  set(command ${BOXWAVE_NODE} --test ${PROJECT_SOURCE_DIR}/plot/tests/test_engines.mjs)
  if(engine STREQUAL "webkit")
    if(NOT BOXWAVE_XVFB_RUN)
      message(FATAL_ERROR "the viewer page's WebKit test needs xvfb-run (scripts/setup.sh test installs it)")
    endif()
    list(PREPEND command ${BOXWAVE_XVFB_RUN} -a)
  endif()
  add_test(NAME view.Engine.${engine} COMMAND ${command})
  set_tests_properties(view.Engine.${engine} PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "BOXWAVE_ENGINE=${engine};BOXWAVE_TEST_NODE_MODULES=${engine_npm_dir}/node_modules;BOXWAVE_VIEW_PAGE=${BOXWAVE_VIEW_PAGE};BOXWAVE_GOLDEN_DIR=${CMAKE_CURRENT_SOURCE_DIR}/golden;BOXWAVE_1D_BINARY=$<TARGET_FILE:boxwave_1d>;BOXWAVE_2D_BINARY=$<TARGET_FILE:boxwave_2d>")
endforeach()

# The page's model under node (the address, the range of a study), and its
# worker with the page's modules: its protocol, and its documents held to the
# engine's table of cases.
add_test(NAME view.Model
  COMMAND ${BOXWAVE_NODE} --test ${PROJECT_SOURCE_DIR}/plot/tests/test_model.mjs)
set_tests_properties(view.Model PROPERTIES TIMEOUT 60)
# The charts' colours against the panels they are drawn on.
add_test(NAME view.Palette
  COMMAND ${BOXWAVE_NODE} --test ${PROJECT_SOURCE_DIR}/plot/tests/test_palette.mjs)
set_tests_properties(view.Palette PROPERTIES TIMEOUT 60)
add_test(NAME view.Worker
  COMMAND ${BOXWAVE_NODE} --test ${PROJECT_SOURCE_DIR}/plot/tests/test_worker.mjs)
set_tests_properties(view.Worker PROPERTIES
  TIMEOUT 300
  ENVIRONMENT "BOXWAVE_WASM_MODULE=${BOXWAVE_WASM_MODULE};BOXWAVE_WASM_PLAIN_MODULE=${BOXWAVE_WASM_PLAIN_MODULE};BOXWAVE_REFERENCES_BINARY=$<TARGET_FILE:boxwave-references>;BOXWAVE_PYTHON=${Python3_EXECUTABLE};BOXWAVE_GOLDEN_DIR=${CMAKE_CURRENT_SOURCE_DIR}/golden;BOXWAVE_1D_BINARY=$<TARGET_FILE:boxwave_1d>;BOXWAVE_2D_BINARY=$<TARGET_FILE:boxwave_2d>")
