#!/usr/bin/env bash
# Times the show's archive reader (unpak) against 7-Zip (7zz x) and arj
# (arj x) on the same two archives of a deterministic ~50 MB corpus, packed
# with arj -m1 and -m4, and checks that unpak writes exactly what 7-Zip does.
# Usage: bench/unpak.sh [RUNS]   (best of RUNS timings per tool, default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-5}

for tool in arj 7zz python3 cmake; do
  command -v "$tool" >/dev/null || { echo "unpak.sh: $tool is missing (tools/install-deps.sh test installs it)" >&2; exit 2; }
done

unpak=$root/build/tools/unpak/unpak
if [ ! -x "$unpak" ]; then
  echo "Building unpak..."
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j"$(nproc)" --target unpak >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/unpak-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The corpus: text-like files, structured binary records and random bytes,
# the same on every machine.
mkdir "$work/corpus"
python3 - "$work/corpus" <<'PY'
import os, random, struct, sys
out = sys.argv[1]
rnd = random.Random(20261222)
words = [''.join(rnd.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(rnd.randint(2, 10))) for _ in range(4000)]
weights = [1.0 / (k + 1) for k in range(len(words))]
for n in range(6):  # 6 x 4 MB of text with a word frequency of natural language
    lines = []
    size = 0
    while size < 4 << 20:
        line = ' '.join(rnd.choices(words, weights, k=rnd.randint(4, 14)))
        line = line.capitalize() + ('.' if rnd.random() < 0.8 else ',')
        lines.append(line)
        size += len(line) + 1
    with open(os.path.join(out, 'text%d.txt' % n), 'w') as f:
        f.write('\n'.join(lines) + '\n')
for n in range(4):  # 4 x 4 MB of records: counters, slowly changing values, small noise
    buf = bytearray()
    k = 0
    while len(buf) < 4 << 20:
        buf += struct.pack('<IHhBB6s', k, (k // 97) & 0xFFFF, int(3000 * ((k % 628) / 100.0 - 3.14)),
                           k % 7, rnd.randrange(4), bytes(rnd.randrange(3) for _ in range(6)))
        k += 1
    with open(os.path.join(out, 'table%d.bin' % n), 'wb') as f:
        f.write(bytes(buf))
for n in range(2):  # 2 x 5 MB of random bytes (stored by the packer)
    with open(os.path.join(out, 'noise%d.bin' % n), 'wb') as f:
        f.write(rnd.randbytes(5 << 20))
PY
total=$(du -cb "$work"/corpus/* | tail -1 | cut -f1)
files=$(ls "$work/corpus")

echo "Packing $(awk "BEGIN{printf \"%.1f\", $total/1e6}") MB with arj -m1 and -m4..."
(cd "$work/corpus" && arj a -y -m1 "$work/m1.arj" $files >/dev/null && arj a -y -m4 "$work/m4.arj" $files >/dev/null)

now() { date +%s%N; }
# best_time NAME CMD...: runs CMD in a fresh directory $work/out-NAME, best
# of $runs, in nanoseconds.
best_time() {
  local name=$1; shift
  local best=0 t0 t1
  for _ in $(seq "$runs"); do
    rm -rf "$work/out-$name"; mkdir "$work/out-$name"
    sync
    t0=$(now)
    (cd "$work/out-$name" && "$@" >/dev/null)
    t1=$(now)
    if [ "$best" = 0 ] || [ $((t1 - t0)) -lt "$best" ]; then best=$((t1 - t0)); fi
  done
  echo "$best"
}

status=0
printf '\n%-8s %-8s %10s %10s %12s\n' archive tool seconds MB/s "vs unpak"
for m in m1 m4; do
  arc=$work/$m.arj
  tu=$(best_time unpak "$unpak" "$arc")
  t7=$(best_time 7zz 7zz x -y "$arc")
  ta=$(best_time arj arj x -y "$arc")
  for row in "unpak $tu" "7zz $t7" "arj $ta"; do
    set -- $row
    awk -v a="$m" -v n="$1" -v t="$2" -v tu="$tu" -v b="$total" \
      'BEGIN{printf "%-8s %-8s %10.3f %10.1f %11.2fx\n", a, n, t/1e9, b/1e6/(t/1e9), t/tu}'
  done
  awk -v t7="$t7" -v tu="$tu" -v a="$m" 'BEGIN{printf "%s: unpak is %.2f times as fast as 7zz\n", a, t7/tu}'
  if diff -r "$work/out-unpak" "$work/out-7zz" >/dev/null; then
    echo "$m: unpak's output is byte-identical to 7-Zip's"
  else
    echo "$m: OUTPUT DIFFERS from 7-Zip's" >&2
    status=1
  fi
done
exit $status
