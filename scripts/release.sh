#!/usr/bin/env bash
# Makes the release of the version in CMakeLists.txt (project()) into dist/:
#
#   boxwave-VERSION.tar.gz            the source: the files git tracks, under
#                                     one folder boxwave-VERSION/
#   boxwave_VERSION_amd64.deb         the Debian package for x86-64 Linux
#   boxwave_VERSION_arm64.deb         the same for 64-bit ARM Linux
#   boxwave-VERSION-win64.zip         the Windows programs, the viewer page,
#                                     license and readme
#   boxwave-VERSION-win64.msi         the Windows installer
#   boxwave-view-VERSION.html         the viewer page by itself: it draws
#                                     result files and computes levels in any
#                                     browser, on any system
#   SHA256SUMS                        the SHA-256 sums of all of them
#
# The programs are built from the source tarball, unpacked under build/dist/,
# for each platform in a fresh build directory of the default type
# (RelWithDebInfo, which the speed figures are measured on), and stripped
# as they are packed.  Each build makes the viewer page boxwave-view.html
# too, which the Debian packages install in /usr/share/boxwave/.
#
# BOXWAVE_RELEASE_AMD64_BUILD, BOXWAVE_RELEASE_ARM64_BUILD and
# BOXWAVE_RELEASE_WIN64_BUILD name build directories of this tree, made
# already (the test command's), whose programs are packed instead.
# BOXWAVE_SOURCE_FILES names the list of the source files (NUL-separated,
# relative to the root) where there is no git metadata, as in the test
# command's copy.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd -P)
scripts/setup.sh windows aarch64 release

fail() { echo "release: $*" >&2; exit 1; }

version=$(scripts/version.sh)
echo "release: boxwave $version"

dist=$root/dist
work=$root/build/dist
rm -rf "$dist" "$work"
mkdir -p "$dist" "$work"

# The source: the list the test command's copy was made from, or the files
# git tracks (as they are in the working tree).
if [ -n "${BOXWAVE_SOURCE_FILES:-}" ]; then
  cp "$BOXWAVE_SOURCE_FILES" "$work/files"
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z | while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done >"$work/files"
  [ -z "$(git status --porcelain --untracked-files=no)" ] ||
    echo "release: the tracked files have uncommitted changes; they go into the release as they are" >&2
else
  fail "not a git checkout, and BOXWAVE_SOURCE_FILES names no list of the source files"
fi
tarball=$dist/boxwave-$version.tar.gz
tar --null -T "$work/files" --transform "flags=rh;s,^,boxwave-$version/," \
  --sort=name --owner=0 --group=0 --numeric-owner -cf - | gzip -9n >"$tarball"
tar -C "$work" -xzf "$tarball"
source=$work/boxwave-$version

# program_build VARIABLE NAME [CMAKE OPTION...]: the build directory of one
# platform, with everything it builds brought up to date (all that its
# install takes: the programs, boxwave-references, the viewer page): the one
# VARIABLE names (the page turned on there), or a fresh one of the unpacked
# source.  The page's module is the one $module names, where it is set.
program_build() {
  local given=${!1:-} build options=(-DBOXWAVE_VIEWER=ON -DBOXWAVE_WASM_PREBUILT="${module:-}")
  if [ -n "$given" ]; then
    build=$(cd "$given" && pwd)
    [ "$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")" = "$root" ] ||
      fail "$1=$given is not a build of $root"
    cmake -B "$build" "${options[@]}" >/dev/null
  else
    build=$work/build-$2
    cmake -S "$source" -B "$build" -G Ninja -DBOXWAVE_WERROR=ON -DBOXWAVE_BENCH=OFF \
      "${options[@]}" "${@:3}" >/dev/null
  fi
  cmake --build "$build" -j2 >&2
  echo "$build"
}

# deb BUILD ARCH: the Debian package of a Linux build (cpack strips the
# programs).
deb() {
  cpack -G DEB --config "$1/CPackConfig.cmake" -B "$work/deb-$2" >/dev/null
  local made=$work/deb-$2/boxwave_${version}_$2.deb
  [ -f "$made" ] || fail "cpack made no $(basename "$made") in $1 (is it of version $version?)"
  mv "$made" "$dist/"
}

amd64_build=$(program_build BOXWAVE_RELEASE_AMD64_BUILD amd64 -DBUILD_TESTING=OFF -DCMAKE_CXX_COMPILER=g++)
deb "$amd64_build" amd64
page=boxwave-view-$version.html
cp "$amd64_build/boxwave-view.html" "$dist/$page"
# The page's WebAssembly module is the same bytes for every platform: the
# other builds take the one the amd64 build made.
module=$(sed -n 's/^BOXWAVE_WASM_MODULE:INTERNAL=//p' "$amd64_build/CMakeCache.txt")
deb "$(program_build BOXWAVE_RELEASE_ARM64_BUILD arm64 -DBUILD_TESTING=OFF \
       -DCMAKE_TOOLCHAIN_FILE="$source/cmake/aarch64-linux-gnu.cmake")" arm64

# Windows: the stripped programs, the viewer page, the license and the readme
# with CR LF line ends, in one folder: zipped, and packed into the installer.
windows_build=$(program_build BOXWAVE_RELEASE_WIN64_BUILD win64 \
                -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-w64-x86_64.cmake")
name=boxwave-$version-win64
folder=$work/windows/$name
cmake --install "$windows_build" --prefix "$work/windows/install" --strip >/dev/null
mkdir -p "$folder"
cp "$work/windows/install/bin/boxwave_1d.exe" "$work/windows/install/bin/boxwave_2d.exe" \
   "$windows_build/boxwave-view.html" "$folder/"
sed 's/$/\r/' LICENSE >"$folder/LICENSE.txt"
sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' packaging/windows/README.txt.in >"$folder/README.txt"
(cd "$work/windows" && cmake -E tar cf "$dist/$name.zip" --format=zip "$name")
# The installer, an MSI: wixl packs the folder and the Start-menu entry of the
# viewer page, then the PATH entry goes in.
msi=$dist/$name.msi
product_code=$(cmake -DVERSION="$version" -P packaging/windows/product_code.cmake)
(cd "$folder" && wixl -a x64 -D Version="$version" -D ProductCode="$product_code" -o "$msi" \
   "$root/packaging/windows/boxwave.wxs")
queries=()
while IFS= read -r line; do
  [[ $line == --* ]] || queries+=(-q "$line")
done <packaging/windows/environment.sql
msibuild "$msi" "${queries[@]}"

(cd "$dist" && sha256sum "boxwave-$version.tar.gz" "boxwave_${version}_amd64.deb" \
   "boxwave_${version}_arm64.deb" "$name.zip" "$name.msi" "$page" >SHA256SUMS)
echo "release: written to $dist:"
ls -l "$dist"
