#!/usr/bin/env bash
# Seek times: 200 seeks to random presentations, forward and back, in one
# headless run (--bench, a key script of 'N seek M' lines). A seek is timed
# from the presentation it is taken at to the one it lands on, that
# presentation's work included; prints the median and the worst.
#   bench/seek.sh [PROGRAM] [SEEKS] [SEED]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/quillon}
count=${2:-200}
seed=${3:-1}
data=$(dirname "$bin")/data
[ -f "$data/quillon.pak" ] || { echo "no data beside $bin"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A script's lines take effect in the order of their N, each once: the
# seeks are taken at presentations spread evenly over the show, and each goes
# back to a random presentation before it or forward to one before the next
# line's (a seek's cost depends on where its target lies in its step, not on
# how far it goes).
python3 - "$count" "$seed" >"$work/keys" <<'PY'
import random, sys
count, seed = int(sys.argv[1]), int(sys.argv[2])
rng = random.Random(seed)
gap = 8400 // count
print("0 press enter")
for i in range(count):
    at = 2 + i * gap
    back = i % 2 == 1
    to = rng.randint(1, at - 1) if back else rng.randint(at + 1, at + gap - 1)
    print(f"{at} seek {to}")
PY
TEMP=$work "$bin" --bench --data "$data" --keys "$work/keys" | grep '^seeks:'
