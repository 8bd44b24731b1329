# The WebAssembly module of the viewer page: this tree built for wasm32-wasi
# with Debian's clang-16, lld-16, wasi-libc and the wasm32 libc++ packages
# (scripts/setup.sh installs them).  The native build makes this sub-build
# itself when the module is wanted (cmake/wasm_module.cmake); by hand:
#   cmake -S . -B build/wasm -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(BOXWAVE_WASM_TARGET ON)

set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)

# Debian's wasm32 libc++ lies beside the compiler, not in the sysroot of
# wasi-libc (/usr/include/wasm32-wasi, /usr/lib/wasm32-wasi), where clang
# looks by itself.  No exceptions: the wasm32 libc++ is built without them;
# no run-time type information, which nothing here asks for and whose
# support would bring in the C++ library's messages on standard error.
# One thread: function-local statics need no lock (nor libc++abi's guard,
# whose failure message would pull in stdio).  SIMD128 throughout: the
# kernels' vector set.
set(CMAKE_CXX_FLAGS_INIT
    "-msimd128 -fno-exceptions -fno-rtti -fno-threadsafe-statics -nostdinc++ -isystem /usr/lib/llvm-16/include/wasm32-wasi/c++/v1")
set(CMAKE_C_FLAGS_INIT "-msimd128")
# The compile flags above reach the link line too, where -nostdinc++ has no use.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-L/usr/lib/llvm-16/lib/wasm32-wasi -Wno-unused-command-line-argument")
