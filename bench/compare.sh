#!/usr/bin/env bash
# Compares the `--bench` figures of two builds of the show: their runs take
# turns (A B A B ...) so that a drift of the machine's speed hits both, each
# run in a fresh TEMP. Prints, per step, the median and the minimum
# microseconds per presentation of each build, the median of each build's
# ratios to the floor measured in its own run, and the median of the
# pairwise A/B time ratios. On a loaded machine the minimums are the least
# disturbed figures.
# Usage: bench/compare.sh RUNS PROGRAM_A [PROGRAM_B]
#   With one program it prints that program's medians alone.
set -euo pipefail
runs=${1:?usage: bench/compare.sh RUNS PROGRAM_A [PROGRAM_B]}
a=${2:?usage: bench/compare.sh RUNS PROGRAM_A [PROGRAM_B]}
b=${3:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

one() {  # one run of program $1 into JSON file $2
  local t
  t=$(mktemp -d "$work/temp.XXXXXX")
  TEMP=$t "$1" --headless --bench --bench-json "$2" >/dev/null 2>&1
  rm -rf "$t"
}
for ((i = 0; i < runs; ++i)); do
  one "$a" "$work/a$i.json"
  [ -n "$b" ] && one "$b" "$work/b$i.json"
done

/usr/bin/python3 - "$work" "$runs" "${b:+2}" <<'PY'
import json, statistics as st, sys
work, runs, two = sys.argv[1], int(sys.argv[2]), sys.argv[3] == '2'
def load(side):
    out = []
    for i in range(runs):
        d = json.load(open('%s/%s%d.json' % (work, side, i)))
        steps = {}
        for s in d['steps']:  # repeated names (still, clear) keep their first row
            steps.setdefault(s['part'], s)
        out.append((steps, d))
    return out
A = load('a')
B = load('b') if two else None
floor_key = next(k for k in A[0][1] if 'floor' in k)
def med(xs): return st.median(xs)
head = '%-14s %9s %9s %7s' % ('step', 'A us', 'A min', 'A x')
if two: head += ' %9s %9s %7s %7s' % ('B us', 'B min', 'B x', 'A/B')
print(head)
for name, s in A[0][0].items():
    if s['presents'] < 10: continue
    au = [r[0][name]['us_per_present'] for r in A]
    ax = [r[0][name]['floor_ratio'] for r in A]
    line = '%-14s %9.1f %9.1f %7.2f' % (name, med(au), min(au), med(ax))
    if two:
        bu = [r[0][name]['us_per_present'] for r in B]
        bx = [r[0][name]['floor_ratio'] for r in B]
        line += ' %9.1f %9.1f %7.2f %7.3f' % (med(bu), min(bu), med(bx), med([p / q for p, q in zip(au, bu)]))
    print(line)
fa = [r[1][floor_key] for r in A]
line = '%-14s %9.1f %9.1f' % ('floor', med(fa), min(fa))
if two:
    fb = [r[1][floor_key] for r in B]
    line += ' %7s %9.1f %9.1f' % ('', med(fb), min(fb))
print(line)
PY
