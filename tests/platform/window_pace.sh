#!/usr/bin/env bash
# The pace in a real SDL window on Xvfb: by default and at --fps 60 the
# show presents that many frames a second (within 5 % over a few seconds),
# and the intervals between presentations stay steady (99th percentile under
# two periods). A probe preloaded into the program notes the time of every
# presentation; the figures are printed. The machine may be busy with other
# work, and a stall it causes is not the pace's: a rate is measured up to
# three times before the test fails.
set -euo pipefail
bin=$1 data=$2 probe=$3
[ -f "$data/quillon.pak" ] || { echo "no data built"; exit 1; }
. "$(dirname "$0")/../support/xvfb.sh"
export TEMP=$work/temp
mkdir -p "$TEMP"
echo "0 press enter" >"$work/keys"

measure() {
  local fps=$1 args=()
  [ $fps = 30 ] || args=(--fps $fps)  # 30 is the default
  rm -f "$work/times"
  QUILLON_PROBE_OUT=$work/times LD_PRELOAD=$probe \
    "$bin" --data "$data" --keys "$work/keys" --part LivingVirus "${args[@]}" >"$work/out" 2>&1 &
  show=$!
  sleep 5
  kill -TERM $show
  wait $show || true
  /usr/bin/python3 - "$work/times" $fps <<'PY'
import sys
fps = int(sys.argv[2])
t = [int(l) for l in open(sys.argv[1]) if l.strip()][3:]  # past the window's first frames
assert len(t) > fps, f"only {len(t)} presentations"
intervals = sorted((b - a) / 1e6 for a, b in zip(t, t[1:]))
elapsed = (t[-1] - t[0]) / 1e9
rate = len(intervals) / elapsed
p50, p99 = intervals[len(intervals) // 2], intervals[min(len(intervals) - 1, int(len(intervals) * 0.99))]
print(f"pace at {fps} fps: {len(t)} presentations in {elapsed:.2f} s = {rate:.2f} a second; "
      f"intervals p50 {p50:.1f} ms, p99 {p99:.1f} ms, max {intervals[-1]:.1f} ms")
ok = abs(rate - fps) <= 0.05 * fps and p99 < 2000 / fps
sys.exit(0 if ok else 1)
PY
}

for fps in 30 60; do
  measure $fps || measure $fps || measure $fps || { echo "the pace at $fps fps is off"; exit 1; }
done
left=$(ls -A "$TEMP" | grep -v '^pulse-' || true)
[ -z "$left" ] || { echo "left behind in TEMP: $left"; exit 1; }
echo "pace test passed"
