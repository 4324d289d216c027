#!/usr/bin/env bash
# The frames do not depend on the compiler, its flags or the processor:
# builds the show in several configurations, each in a tree of its own, runs
# every build headless through the whole show and compares the hash of every
# presentation with tests/golden/show.golden.
#
#   tests/portability/check.sh [CONFIG...]   (default: all of them)
#
#   gcc-O0         g++ at -O0
#   gcc-O3-native  g++ at -O3 -march=native (fused multiply-add and wide
#                  vectors where the processor has them)
#   clang          clang++ 14, Release
#   aarch64        g++ cross build for 64-bit ARM, run under qemu-user
#   win64          mingw-w64 cross build for 64-bit Windows, run under Wine
#
# The native configurations build their own data set with their own
# generators and show it. On aarch64 the floating-point and random tests
# run under qemu (the target's own sin, cos, acos and rand), the
# generators' pictures, meshes and music are compared byte for byte with the
# host's, and the show runs on the host's data set (packing needs arj, a
# host program). On win64 (the libraries of win/deps.sh, cached in
# build-win-deps/) the in-process unit tests run under Wine, the trace of
# the whole show (every hash and event) is the Linux program's byte for
# byte, so are a few --dump pictures and what quillon-unpak.exe extracts;
# the show runs from a data folder and TEMP named in Chinese, and in a
# window on Xvfb (win_window.sh: F12, Q, Ctrl+C); the private extraction
# directories of failed, killed, live and interrupted runs (win_tempdir.sh);
# --record with a stand-in for ffmpeg. A configuration
# that cannot be built or run here fails with the reason; none is skipped.
# Trees go to build-port/<config>; what they need is installed first
# (tools/install-deps.sh cross, and win for win64). JOBS sets the build's parallel jobs
# (default: all cores).
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
"$src/tools/install-deps.sh" cross
case " ${*:-win64} " in *" win64 "*) "$src/tools/install-deps.sh" win ;; esac
out=$src/build-port
golden=$src/tests/golden/show.golden
jobs=${JOBS:-$(nproc)}
arm64_root=${QUILLON_ARM64_ROOT:-$out/arm64-root}
all=(gcc-O0 gcc-O3-native clang aarch64 win64)
configs=("$@")
[ ${#configs[@]} -gt 0 ] || configs=("${all[@]}")

work=$(mktemp -d "${TMPDIR:-/tmp}/quillon-port-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=()

fail() {  # config, reason
  echo "$1: FAILED: $2"
  failed+=("$1")
}

need() {  # config, program...
  local c=$1 p
  shift
  for p in "$@"; do
    command -v "$p" >/dev/null || { fail "$c" "$p is not installed (tools/install-deps.sh cross)"; return 1; }
  done
}

# "step frame hash" of every presentation, from a golden file or a trace.
golden_frames() { awk '/^[0-9]/ { print $2, $3, $4 }' "$1"; }
trace_frames() {
  sed -n 's/^{"n":[0-9]*,"part":"\([^"]*\)","frame":\([0-9]*\),.*"hash":"\([0-9a-f]*\)"}$/\1 \2 \3/p' "$1"
}

# config, tree, then the command that runs the show (without its options).
run_show() {
  local c=$1 tree=$2 data=$3
  shift 3
  local run=$work/$c start
  mkdir -p "$run/temp"
  start=$(date +%s)
  if ! TEMP="$run/temp" "$@" --headless --data "$data" --trace "$run/t.jsonl" >"$run/out" 2>&1; then
    fail "$c" "the show failed: $(tail -n 3 "$run/out" | tr '\n' ' ')"
    return 1
  fi
  golden_frames "$golden" >"$run/want"
  trace_frames "$run/t.jsonl" >"$run/got"
  if ! cmp -s "$run/want" "$run/got"; then
    local bad
    bad=$(diff "$run/want" "$run/got" | grep -c '^>' || true)
    fail "$c" "$(wc -l <"$run/got") presentations, $bad differ from the golden file; the first: $(diff "$run/want" "$run/got" | grep -m1 '^[<>]')"
    return 1
  fi
  echo "$c: $(wc -l <"$run/got") presentations, every hash as in the golden file (show $(($(date +%s) - start)) s)"
}

build() {  # config, tree, cmake options...
  local c=$1 tree=$2 start
  shift 2
  start=$(date +%s)
  if ! cmake -S "$src" -B "$tree" -DQUILLON_TESTS=OFF "$@" >"$work/$c.log" 2>&1 ||
     ! cmake --build "$tree" -j"$jobs" --target "${targets[@]}" >>"$work/$c.log" 2>&1; then
    fail "$c" "the build failed: $(grep -m1 -i 'error' "$work/$c.log" || tail -n 1 "$work/$c.log")"
    return 1
  fi
  echo "$c: built in $(($(date +%s) - start)) s"
}

native() {  # config, C compiler, C++ compiler, cmake options...
  local c=$1 cc=$2 cxx=$3 tree=$out/$1
  shift 3
  need "$c" "$cc" "$cxx" || return 0
  targets=(quillon quillon_data quillon_music)
  build "$c" "$tree" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "$@" || return 0
  run_show "$c" "$tree" "$tree/data" "$tree/quillon" || return 0
}

aarch64() {
  local c=aarch64 tree=$out/aarch64 ref=$out/host-data
  need "$c" aarch64-linux-gnu-g++ qemu-aarch64 || return 0
  [ -d "$arm64_root/usr/lib/aarch64-linux-gnu" ] ||
    { fail "$c" "no arm64 libraries in $arm64_root (tools/install-deps.sh cross)"; return 0; }
  # The host's data set, made by a plain Release build.
  targets=(quillon_data quillon_music)
  build host-data "$ref" -DCMAKE_BUILD_TYPE=Release || { fail "$c" "no host data set"; return 0; }
  targets=(quillon picgen quillon_meshes quillon_music portability_tests)
  build "$c" "$tree" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/aarch64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DQUILLON_ARM64_ROOT="$arm64_root" -DQUILLON_TESTS=ON || return 0
  local emu=(qemu-aarch64 -L "$arm64_root")
  "${emu[@]}" "$tree/tests/portability/portability_tests" >"$work/unit.out" 2>&1 ||
    { fail "$c" "the floating-point or random tests failed: $(grep -m3 'FAILED\|Failure' "$work/unit.out" | tr '\n' ' ')"; return 0; }
  echo "$c: $(grep -o '[0-9]* tests\? from [0-9]* test suites\? ran' "$work/unit.out"): passed"
  rm -rf "$work/pictures" && mkdir "$work/pictures"
  "${emu[@]}" "$tree/tools/picgen/picgen" "$work/pictures" >"$work/picgen.out" 2>&1 ||
    { fail "$c" "picgen failed under qemu"; return 0; }
  local f differ=()
  for f in "$work"/pictures/* "$tree"/data/zorbel.* "$tree/data/fiction.dmf"; do
    cmp -s "$f" "$ref/data/$(basename "$f")" || differ+=("$(basename "$f")")
  done
  [ ${#differ[@]} -eq 0 ] || { fail "$c" "the generators wrote other data: ${differ[*]}"; return 0; }
  echo "$c: pictures, meshes and music byte for byte as the host's"
  run_show "$c" "$tree" "$ref/data" "${emu[@]}" "$tree/quillon" || return 0
}

# The unit tests left out under Wine, with the reason: death tests start
# the program again as a child, which under Windows makes a test's
# temporary names anew; the show's generator reproduces glibc's rand, not
# the Windows C library's.
win_unit_filter='-*DeathTest*:Rand.MatchesTheCLibrarysSequence'

win64() {
  local c=win64 tree=$out/win64 ref=$out/host-data start f
  need "$c" x86_64-w64-mingw32-g++-posix wine zip || return 0
  # The host's data set and program, the reference for every comparison.
  targets=(quillon quillon_data quillon_music unpak)
  build host-data "$ref" -DCMAKE_BUILD_TYPE=Release || { fail "$c" "no host data set"; return 0; }
  start=$(date +%s)
  JOBS=$jobs "$src/win/deps.sh" >"$work/win-deps.log" 2>&1 ||
    { fail "$c" "the libraries could not be built: $(tail -n 3 "$work/win-deps.log" | tr '\n' ' ')"; return 0; }
  echo "$c: libraries ready in $(($(date +%s) - start)) s$(grep -h ': [0-9]* s$' "$work/win-deps.log" | tr '\n' ' ' | sed 's/^/ (built: /; s/ $/)/; s/^ (built: )$//')"
  targets=(quillon unpak win_unit_tests ffmpeg_standin)
  build "$c" "$tree" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DQUILLON_TESTS=ON -DQUILLON_TEST_TREE="$ref" || return 0
  . "$src/tests/portability/wine.sh"
  wine_ready
  wine "$tree/tests/portability/win_unit_tests.exe" --gtest_filter="$win_unit_filter" >"$work/win-unit.out" 2>&1 ||
    { fail "$c" "the unit tests failed under Wine: $(grep -m3 'FAILED\|Failure' "$work/win-unit.out" | tr '\n' ' ')"; return 0; }
  echo "$c: $(grep -o '[0-9]* tests\? from [0-9]* test suites\? ran' "$work/win-unit.out") under Wine: passed (left out: $win_unit_filter; and the tests that start processes, tests/portability/CMakeLists.txt)"
  run_show host "$ref" "$ref/data" "$ref/quillon" || return 0
  run_show "$c" "$tree" "$ref/data" wine_run "$tree/quillon.exe" || return 0
  cmp -s "$work/host/t.jsonl" "$work/$c/t.jsonl" ||
    { fail "$c" "the trace differs from the Linux one: $(cmp "$work/host/t.jsonl" "$work/$c/t.jsonl" | head -n1)"; return 0; }
  echo "$c: the trace (every hash, $(grep -c '"ev"' "$work/$c/t.jsonl") events) byte for byte the Linux one"
  local at=1,2000,4321,8542
  TEMP=$work/host/temp "$ref/quillon" --headless --data "$ref/data" --dump-at $at --dump "$work/host/dump" >/dev/null 2>&1
  TEMP=$work/$c/temp wine_run "$tree/quillon.exe" --headless --data "$ref/data" --dump-at $at --dump "$work/$c/dump" >/dev/null 2>&1
  diff -r "$work/host/dump" "$work/$c/dump" >/dev/null 2>&1 && [ "$(ls "$work/$c/dump" | wc -l)" -eq 4 ] ||
    { fail "$c" "the --dump pictures of $at differ from the Linux ones"; return 0; }
  echo "$c: --dump of presentations $at byte for byte the Linux pictures"
  # Every member as stored (the text member zorbel.9 too: no CR LF).
  mkdir -p "$work/$c/unpak" "$work/host/unpak"
  "$ref/tools/unpak/unpak" "$ref/data/quillon.pak" "$work/host/unpak" >/dev/null
  wine_run "$tree/tools/unpak/unpak.exe" "$ref/data/quillon.pak" "$work/$c/unpak" >/dev/null 2>&1 ||
    { fail "$c" "quillon-unpak.exe failed"; return 0; }
  diff -r "$work/host/unpak" "$work/$c/unpak" >/dev/null ||
    { fail "$c" "quillon-unpak.exe extracted other bytes: $(diff -rq "$work/host/unpak" "$work/$c/unpak" | head -n1)"; return 0; }
  echo "$c: quillon-unpak.exe extracted $(ls "$work/$c/unpak" | wc -l) members byte for byte as unpak"
  # Without --data, from another folder: the data folder beside the
  # program, as the zip lays it out (the program's own path).
  local pkg=$work/$c/pkg
  mkdir -p "$pkg/data" "$pkg/elsewhere" "$pkg/temp"
  cp "$tree/quillon.exe" "$pkg/"
  for f in quillon.pak fiction.dmf font24.dat setup.pcx; do cp "$ref/data/$f" "$pkg/data/"; done
  if ! (cd "$pkg/elsewhere" && TEMP=$pkg/temp wine_run "$pkg/quillon.exe" --headless --trace "$pkg/t.jsonl") >"$pkg/out" 2>&1 ||
     ! cmp -s "$work/host/t.jsonl" "$pkg/t.jsonl"; then
    fail "$c" "the program does not find data\\ beside it: $(tail -n 2 "$pkg/out" | tr '\n' ' ')"
    return 0
  fi
  echo "$c: started from another folder, it finds data\\ beside quillon.exe: the same trace"
  # Names outside the ANSI code page reach the program whole.
  local far=$work/数据
  mkdir -p "$far/temp"
  cp -r "$ref/data" "$far/data"
  if ! TEMP=$far/temp wine_run "$tree/quillon.exe" --headless --data "$far/data" --part title --trace "$far/t.jsonl" >"$work/far.out" 2>&1 ||
     [ "$(trace_frames "$far/t.jsonl" | wc -l)" -lt 1000 ] || [ -n "$(ls -A "$far/temp")" ]; then
    fail "$c" "from a data folder named 数据: $(tail -n 2 "$work/far.out" | tr '\n' ' ')"
    return 0
  fi
  echo "$c: data, TEMP and trace in a folder named 数据: $(trace_frames "$far/t.jsonl" | wc -l) presentations, TEMP clean"
  command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
    { fail "$c" "Xvfb and xdotool are needed for the window test (tools/install-deps.sh win)"; return 0; }
  "$src/tests/portability/win_window.sh" "$tree/quillon.exe" "$ref/data" "$ref/quillon" >"$work/win-window.out" 2>&1 ||
    { fail "$c" "in a window: $(tail -n 4 "$work/win-window.out" | tr '\n' ' ')"; return 0; }
  sed "s/^/$c: /" "$work/win-window.out"
  "$src/tests/portability/win_tempdir.sh" "$tree/quillon.exe" "$ref/data" >"$work/win-tempdir.out" 2>&1 ||
    { fail "$c" "$(tail -n 2 "$work/win-tempdir.out" | tr '\n' ' ')"; return 0; }
  sed "s/^/$c: /" "$work/win-tempdir.out"
  # --record through the child process and its pipe, with a stand-in for
  # ffmpeg: every frame's bytes reach the encoder, the sound the muxer,
  # and the files made beside the recording go.
  local rec=$work/$c/rec
  mkdir -p "$rec/temp"
  if ! TEMP=$rec/temp WINE_PATH_FIRST=$tree/tests/portability/standin wine_run "$tree/quillon.exe" --data "$ref/data" \
         --part EndPart --record "$rec/out.mp4" >"$rec/out" 2>&1; then
    fail "$c" "--record failed: $(tail -n 2 "$rec/out" | tr '\n' ' ')"
    return 0
  fi
  local frames
  frames=$(sed -n 's/.*recorded .* (\([0-9]*\) frames.*/\1/p' "$rec/out")
  if [ -z "$frames" ] || [ "$(sed -n 1p "$rec/out.mp4")" != "video $((frames * 640 * 480 * 3))" ] ||
     ! grep -qE '^audio [1-9][0-9]*$' "$rec/out.mp4" || [ "$(ls "$rec")" != "$(printf 'out\nout.mp4\ntemp')" ] ||
     [ -n "$(ls -A "$rec/temp")" ]; then
    fail "$c" "--record: $(tr '\n' ' ' <"$rec/out.mp4"), beside it: $(ls "$rec" | tr '\n' ' ')"
    return 0
  fi
  echo "$c: --record handed the encoder $frames frames whole through its pipe, the sound to the muxer; nothing left beside"
}

[ -f "$golden" ] || { echo "no $golden"; exit 1; }
start=$(date +%s)
for c in "${configs[@]}"; do
  case $c in
    gcc-O0) native "$c" gcc g++ -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O0 ;;
    gcc-O3-native) native "$c" gcc g++ -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O3 -march=native" ;;
    clang) native "$c" clang-14 clang++-14 -DCMAKE_BUILD_TYPE=Release ;;
    aarch64) aarch64 ;;
    win64) win64 ;;
    *) fail "$c" "no such configuration (${all[*]})" ;;
  esac
done
echo "portability: ${#configs[@]} configurations in $(($(date +%s) - start)) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "portability: FAILED: ${failed[*]}"
  exit 1
fi
echo "portability: every configuration shows the golden frames"
