#!/usr/bin/env bash
# One headless run of the whole show under the sanitizers: exit 0, no report.
# Further arguments go to the show (--bench: the benchmark's own buffers).
set -euo pipefail
bin=$1 data=$2
shift 2
[ -f "$data/quillon.pak" ] || { echo "no data built"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/temp"
export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
code=0
TEMP="$work/temp" "$bin" --headless --data "$data" --trace "$work/t.jsonl" "$@" >"$work/out" 2>"$work/err" || code=$?
if [ $code -ne 0 ] || grep -q "runtime error\|AddressSanitizer" "$work/err"; then
  echo "exit code $code"
  cat "$work/err"
  exit 1
fi
echo "$(grep -c '"hash"' "$work/t.jsonl") presentations, clean"
