#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each and prints its executions, its
# coverage (libFuzzer's cov and ft at the end) and its findings.
#   bench/fuzz.sh [SECONDS]      (default 60)
# Builds the fuzz tree build-fuzz (clang, -DQUILLON_FUZZ=ON) when needed, the
# show's data in build/ for the seeds, and keeps each target's growing corpus
# in build-fuzz/corpus/. A finding is left in build-fuzz/findings/<target>/;
# once fixed, its input goes to tests/fuzz/regressions/<target>/.
# Exit status 1 when any target found something.
set -euo pipefail
secs=${1:-60}
cd "$(dirname "$0")/.."
root=$PWD
tools/install-deps.sh fuzz
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

if [ ! -f build/data/quillon.pak ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j"$jobs" --target quillon_data >/dev/null
fi
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_FUZZ=ON >/dev/null
fi
cmake --build build-fuzz -j"$jobs" --target quillon_fuzz >/dev/null

fz=$root/build-fuzz
rm -rf "$fz/seeds"
python3 tests/fuzz/seeds.py build/data "$fz/seeds"

targets=(arj decode decode_f pcx mesh)
declare -A max_len=([arj]=65536 [decode]=16384 [decode_f]=16384 [pcx]=16384 [mesh]=16384)

run_target() {
  local t=$1
  mkdir -p "$fz/corpus/$t" "$fz/findings/$t"
  # -close_fd_mask=3 keeps the readers' console lines off the log; the
  # fuzzer's and the sanitizers' reports still reach it.
  "$fz/tests/fuzz/fuzz_$t" -max_total_time="$secs" -max_len="${max_len[$t]}" -timeout=2 -rss_limit_mb=2048 \
    -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$fz/findings/$t/" \
    "$fz/corpus/$t" "$fz/seeds/$t" >"$fz/findings/$t.log" 2>&1 || true
}

# The targets run side by side when the machine has the cores for it.
if [ "$(nproc)" -ge $((2 * ${#targets[@]})) ]; then
  for t in "${targets[@]}"; do run_target "$t" & done
  wait
else
  for t in "${targets[@]}"; do run_target "$t"; done
fi

status=0
printf '%-10s %14s %8s %8s %8s  %s\n' target executions cov ft corpus findings
for t in "${targets[@]}"; do
  log=$fz/findings/$t.log
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -n1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(ls "$fz/corpus/$t" | wc -l)
  found=$(ls "$fz/findings/$t" | wc -l)
  printf '%-10s %14s %8s %8s %8s  %s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$corp" "$found"
  if [ "$found" -ne 0 ] || [ -z "$execs" ]; then
    status=1
    ls "$fz/findings/$t" | sed 's/^/    /'
    grep -m3 -E 'ERROR|SUMMARY|runtime error|fuzz:' "$log" | sed 's/^/    /' || true
  fi
done
exit $status
