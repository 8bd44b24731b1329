# The WebAssembly module under node, where the build makes it
# (-DBOXWAVE_WASM=ON, or the viewer page): the kernel test on SIMD128, and
# the module against the native programs of this build.  Not in a cross
# build, whose programs do not run here, nor where the module was made by
# another build.
if(NOT BOXWAVE_WASM OR CMAKE_CROSSCOMPILING OR BOXWAVE_WASM_PREBUILT)
  return()
endif()
find_program(BOXWAVE_NODE node)
if(NOT BOXWAVE_NODE)
  message(FATAL_ERROR "The WebAssembly module's tests need node (scripts/setup.sh test installs it)")
endif()
add_test(NAME wasm.Kernels
  COMMAND ${BOXWAVE_NODE} --no-warnings ${CMAKE_CURRENT_SOURCE_DIR}/wasm/run_wasi.mjs ${BOXWAVE_WASM_KERNEL_TEST})
add_test(NAME wasm.Module
  COMMAND ${BOXWAVE_NODE} --test ${CMAKE_CURRENT_SOURCE_DIR}/wasm/module_test.mjs)
set_tests_properties(wasm.Kernels wasm.Module PROPERTIES TIMEOUT 300)
set_tests_properties(wasm.Module PROPERTIES
  ENVIRONMENT "BOXWAVE_WASM_MODULE=${BOXWAVE_WASM_MODULE};BOXWAVE_REFERENCES_BINARY=$<TARGET_FILE:boxwave-references>;BOXWAVE_1D_BINARY=$<TARGET_FILE:boxwave_1d>;BOXWAVE_2D_BINARY=$<TARGET_FILE:boxwave_2d>;BOXWAVE_GOLDEN_DIR=${CMAKE_CURRENT_SOURCE_DIR}/golden")

# The what-if export of both modules against boxwave-references what-if.
add_test(NAME wasm.WhatIf
  COMMAND ${BOXWAVE_NODE} --test ${CMAKE_CURRENT_SOURCE_DIR}/wasm/what_if_test.mjs)
set_tests_properties(wasm.WhatIf PROPERTIES TIMEOUT 300
  ENVIRONMENT "BOXWAVE_WASM_MODULE=${BOXWAVE_WASM_MODULE};BOXWAVE_WASM_PLAIN_MODULE=${BOXWAVE_WASM_PLAIN_MODULE};BOXWAVE_REFERENCES_BINARY=$<TARGET_FILE:boxwave-references>")
