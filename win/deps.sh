#!/usr/bin/env bash
# Builds the libraries the Windows program links, once, into
# build-win-deps/prefix (kept between builds): SDL2, libpng and libopenmpt
# from Debian's own source packages, and GoogleTest from Debian's
# googletest sources for the unit tests run under Wine. zlib is Debian's
# libz-mingw-w64-dev. Everything is static, so the program is one file.
#   win/deps.sh            (JOBS sets the parallel jobs, default 6)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
jobs=${JOBS:-6}
deps=$top/build-win-deps
prefix=$deps/prefix
toolchain=(-DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw64.cmake" -DQUILLON_WIN_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release
           -DCMAKE_INSTALL_PREFIX="$prefix")
mkdir -p "$deps/src" "$prefix/lib/pkgconfig"
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
source_of() {  # source package, directory prefix
  (cd "$deps/src" && { ls -d "$2"-*/ >/dev/null 2>&1 || apt-get source -qq "$1${codename:+/$codename}" ||
    apt-get source -qq "$1"; }) >&2
  ls -d "$deps"/src/"$2"-*/ | head -1
}
# Replaces one field of an installed pkg-config file.
pc_field() {  # file, field, value
  sed -i "s|^$2:.*|$2: $3|" "$1"
}
# The step being built and its log, for the report of a failure.
building="" log=""
trap '[ -z "$building" ] || { echo "win/deps.sh: $building failed; the end of $log:"; tail -n 20 "$log"; }' EXIT
step() {  # what, log, function: the function's output goes to the log
  local start
  building=$1 log=$deps/$2
  echo "Building $1 for Windows (log: $log)"
  start=$(date +%s)
  "$3" >"$log" 2>&1
  echo "$1: $(($(date +%s) - start)) s"
  building=""
}

sdl2() {
  local src
  src=$(source_of libsdl2 libsdl2)
  rm -rf "$deps/sdl2-build"
  cmake -S "$src" -B "$deps/sdl2-build" "${toolchain[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  cmake --build "$deps/sdl2-build" -j"$jobs"
  cmake --install "$deps/sdl2-build"
  # The program is a console program with its own main (the entry does not
  # include SDL.h): no SDL_main, no -mwindows; and the static library's own
  # needs are in the plain link line, where CMake's pkg-config reads them.
  local pc=$prefix/lib/pkgconfig/sdl2.pc
  pc_field "$pc" Cflags "-I\${includedir} -I\${includedir}/SDL2"
  pc_field "$pc" Libs "-L\${libdir} -lSDL2 $(sed -n 's/^Libs: *//p' "$pc" | tr ' ' '\n' |
    grep -vxE -- '|-L.*|-lmingw32|-mwindows|-lSDL2main|-lSDL2' | awk '!seen[$0]++' | tr '\n' ' ')"
}
png() {
  local src
  src=$(source_of libpng1.6 libpng1.6)
  rm -rf "$deps/png-build"
  cmake -S "$src" -B "$deps/png-build" "${toolchain[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
    -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
  cmake --build "$deps/png-build" -j"$jobs"
  cmake --install "$deps/png-build"
  # zlib is in Libs.private only, and by name it would be found as its
  # DLL's import library: the static one by its file name.
  pc_field "$prefix/lib/pkgconfig/libpng16.pc" Libs "-L\${libdir} -lpng16 -l:libz.a"
  pc_field "$prefix/lib/pkgconfig/libpng.pc" Libs "-L\${libdir} -lpng16 -l:libz.a"
}
openmpt() {
  local src
  src=$(source_of libopenmpt libopenmpt)
  rm -rf "$deps/openmpt-build"
  mkdir -p "$deps/openmpt-build"
  cd "$deps/openmpt-build"
  "$src/configure" --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
    --disable-shared --enable-static --prefix="$prefix" \
    --disable-openmpt123 --disable-examples --disable-tests --disable-doxygen-doc --without-zlib --without-mpg123 \
    --without-ogg --without-vorbis --without-vorbisfile --without-portaudio --without-portaudiocpp \
    --without-pulseaudio --without-sndfile --without-flac
  make -j"$jobs"
  make install
  cd "$top"
  # Its own needs are in the plain link line.
  local pc=$prefix/lib/pkgconfig/libopenmpt.pc
  pc_field "$pc" Libs "-L\${libdir} -lopenmpt $(sed -n 's/^Libs.private: *//p' "$pc")"
}
gtest() {
  rm -rf "$deps/gtest-build"
  cmake -S /usr/src/googletest -B "$deps/gtest-build" "${toolchain[@]}" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
  cmake --build "$deps/gtest-build" -j"$jobs"
  cmake --install "$deps/gtest-build"
}

[ -f "$prefix/lib/libSDL2.a" ] || step SDL2 sdl2.log sdl2
[ -f "$prefix/lib/libpng16.a" ] || step libpng png.log png
[ -f "$prefix/lib/libopenmpt.a" ] || step libopenmpt openmpt.log openmpt
[ -f "$prefix/lib/libgtest.a" ] || step GoogleTest gtest.log gtest
