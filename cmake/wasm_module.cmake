# The WebAssembly module of the viewer page, made by a sub-build of this tree
# for wasm32-wasi (cmake/wasm32-wasi.cmake) in wasm/ of the build directory,
# always optimized: the module is shipped inside the page.  The page's build
# takes the module from BOXWAVE_WASM_MODULE and depends on the target
# boxwave_wasm; the plain module, for a browser that cannot compute, from
# BOXWAVE_WASM_PLAIN_MODULE.  Where tests are built, the sub-build also makes the kernel
# test for SIMD128 (BOXWAVE_WASM_KERNEL_TEST), which node runs.
#
# -DBOXWAVE_WASM_PREBUILT=FILE takes the module that another build of the
# same sources made, in place of the sub-build (its boxwave_plain.wasm
# beside it): the module is the same
# bytes whatever the platform of the programs, and the release makes it once
# for its three platforms.  Such a build has no tests of the module.
set(BOXWAVE_WASM_PREBUILT "" CACHE FILEPATH "a module made by another build of these sources, taken as it is")
if(BOXWAVE_WASM_PREBUILT)
  if(NOT EXISTS ${BOXWAVE_WASM_PREBUILT})
    message(FATAL_ERROR "BOXWAVE_WASM_PREBUILT: no file ${BOXWAVE_WASM_PREBUILT}")
  endif()
  set(BOXWAVE_WASM_MODULE ${BOXWAVE_WASM_PREBUILT} CACHE INTERNAL "the WebAssembly module of the viewer page")
  # The plain module lies beside it, as the sub-build makes the two.
  get_filename_component(prebuilt_dir ${BOXWAVE_WASM_PREBUILT} DIRECTORY)
  if(NOT EXISTS ${prebuilt_dir}/boxwave_plain.wasm)
    message(FATAL_ERROR "BOXWAVE_WASM_PREBUILT: no boxwave_plain.wasm beside ${BOXWAVE_WASM_PREBUILT}")
  endif()
  set(BOXWAVE_WASM_PLAIN_MODULE ${prebuilt_dir}/boxwave_plain.wasm CACHE INTERNAL
      "the plain module of the viewer page, for a browser that cannot compute")
  add_custom_target(boxwave_wasm)
  return()
endif()

find_program(BOXWAVE_WASM_CLANG clang++-16)
find_program(BOXWAVE_WASM_LD wasm-ld-16)
if(NOT BOXWAVE_WASM_CLANG OR NOT BOXWAVE_WASM_LD OR NOT EXISTS /usr/lib/llvm-16/lib/wasm32-wasi/libc++.a
   OR NOT EXISTS /usr/lib/wasm32-wasi/libc.a)
  message(FATAL_ERROR "The WebAssembly module needs clang-16, lld-16, wasi-libc and the wasm32 libc++ "
                      "packages (scripts/setup.sh test installs them), or -DBOXWAVE_WASM=OFF -DBOXWAVE_VIEWER=OFF")
endif()

if(NOT DEFINED BUILD_TESTING OR BUILD_TESTING)
  set(wasm_tests ON)
else()
  set(wasm_tests OFF)
endif()
set(wasm_dir ${CMAKE_BINARY_DIR}/wasm)
set(BOXWAVE_WASM_MODULE ${wasm_dir}/boxwave.wasm CACHE INTERNAL "the WebAssembly module of the viewer page")
set(BOXWAVE_WASM_PLAIN_MODULE ${wasm_dir}/boxwave_plain.wasm CACHE INTERNAL
    "the plain module of the viewer page, for a browser that cannot compute")
set(BOXWAVE_WASM_KERNEL_TEST ${wasm_dir}/kernel_test.wasm CACHE INTERNAL "the kernel test built for wasm32")

include(ExternalProject)
ExternalProject_Add(boxwave_wasm
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${wasm_dir}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/wasm32-wasi.cmake
    -DCMAKE_BUILD_TYPE=Release
    -DBOXWAVE_WERROR=${BOXWAVE_WERROR}
    -DBOXWAVE_WASM_TESTS=${wasm_tests}
  # Its own dependencies decide what it rebuilds.
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${BOXWAVE_WASM_MODULE} ${BOXWAVE_WASM_PLAIN_MODULE} ${BOXWAVE_WASM_KERNEL_TEST})
