# The start shared by the stages that run the programs of a cross build under
# an emulator (scripts/test_windows.sh, scripts/test_aarch64.sh), sourced as
#   source "$(dirname "$0")/cross_stage.sh" STAGE
# It moves to the root of the tree (`root`), installs what STAGE needs and
# names the build of the Linux test programs (`linux_build`).
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup.sh test "$1"
linux_build=${BOXWAVE_LINUX_BUILD:-$root/build/release}

# cross_build DIR TOOLCHAIN: the whole tree, built in DIR with the toolchain
# file cmake/TOOLCHAIN.cmake.
cross_build() {
  cmake -S . -B "$1" -G Ninja -DBOXWAVE_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$2.cmake" >/dev/null
  cmake --build "$1" -j2
}

# linux_tests TEST...: the named test programs, built with g++ in linux_build.
linux_tests() {
  cmake -S . -B "$linux_build" -G Ninja -DBOXWAVE_WERROR=ON -DCMAKE_CXX_COMPILER=g++ >/dev/null
  cmake --build "$linux_build" -j2 --target "$@"
}
