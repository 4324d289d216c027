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
#
# The native configurations build their own data set with their own
# generators and show it. On aarch64 the floating-point and random tests
# run under qemu (the target's own sin, cos, acos and rand), the
# generators' pictures, meshes and music are compared byte for byte with the
# host's, and the show runs on the host's data set (packing needs arj, a
# host program). A configuration
# that cannot be built or run here fails with the reason; none is skipped.
# Trees go to build-port/<config>; what they need is installed first
# (tools/install-deps.sh cross). JOBS sets the build's parallel jobs
# (default: all cores).
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
"$src/tools/install-deps.sh" cross
out=$src/build-port
golden=$src/tests/golden/show.golden
jobs=${JOBS:-$(nproc)}
arm64_root=${QUILLON_ARM64_ROOT:-$out/arm64-root}
all=(gcc-O0 gcc-O3-native clang aarch64)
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

[ -f "$golden" ] || { echo "no $golden"; exit 1; }
start=$(date +%s)
for c in "${configs[@]}"; do
  case $c in
    gcc-O0) native "$c" gcc g++ -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O0 ;;
    gcc-O3-native) native "$c" gcc g++ -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O3 -march=native" ;;
    clang) native "$c" clang-14 clang++-14 -DCMAKE_BUILD_TYPE=Release ;;
    aarch64) aarch64 ;;
    *) fail "$c" "no such configuration (${all[*]})" ;;
  esac
done
echo "portability: ${#configs[@]} configurations in $(($(date +%s) - start)) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "portability: FAILED: ${failed[*]}"
  exit 1
fi
echo "portability: every configuration shows the golden frames"
