# Cross build for 64-bit ARM Linux with Debian's cross compiler, against the
# arm64 libraries of the multiarch tree (/usr/lib/aarch64-linux-gnu); the
# programs and tests it builds run here under qemu-user:
#   cmake -S . -B build/aarch64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Only the arm64 package descriptions: libunwind's must give the arm64 archive.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The test discovery and ctest start each test program under qemu; the C
# library and the loader of dynamically linked ones are the arm64 packages.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64)
