#!/usr/bin/env bash
# Times the show's archive reader (unpak) against 7-Zip (7zz x) and arj
# (arj x) on the same archives of a deterministic ~50 MB corpus, and checks
# that unpak writes exactly what 7-Zip does. The archives: the corpus
# stored (arj -m0), packed with arj -m1 and -m4, and its text files stored
# as text members from MS-DOS (m0dos: the path that clears bit 7).
# The tools run in turn, run after run (unpak, 7zz, arj, unpak, ...), so a
# machine whose speed drifts slows all of them alike; the figures are
# medians, and "x 7zz" is the median of the run-by-run ratios.
# Usage: bench/unpak.sh [RUNS]   (default 7)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-7}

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
files=$(cd "$work/corpus" && ls)
texts=$(cd "$work/corpus" && ls text*)
size_of() { (cd "$work/corpus" && du -cb "$@" | tail -1 | cut -f1); }
declare -A bytes=([m0]=$(size_of $files) [m1]=$(size_of $files) [m4]=$(size_of $files) [m0dos]=$(size_of $texts))

echo "Packing $(awk "BEGIN{printf \"%.1f\", ${bytes[m1]}/1e6}") MB with arj -m0, -m1 and -m4..."
(cd "$work/corpus" && for m in m0 m1 m4; do arj a -y -"$m" "$work/$m.arj" $files >/dev/null; done)
(cd "$work/corpus" && arj a -y -m0 -t1 "$work/m0dos.arj" $texts >/dev/null)
# Every local header says MS-DOS (host 0), its CRC mended.
python3 - "$work/m0dos.arj" <<'PY'
import struct, sys, zlib
path = sys.argv[1]
a = bytearray(open(path, 'rb').read())
p = a.find(b'\x60\xea')
first = True
while True:
    n = struct.unpack_from('<H', a, p + 2)[0]
    if n == 0:
        break
    h = p + 4
    if not first:
        a[h + 3] = 0
        struct.pack_into('<I', a, h + n, zlib.crc32(bytes(a[h:h + n])))
    q = h + n + 4
    while struct.unpack_from('<H', a, q)[0]:
        q += 2 + struct.unpack_from('<H', a, q)[0] + 4
    q += 2
    p = q + (0 if first else struct.unpack_from('<I', a, h + 12)[0])
    first = False
open(path, 'wb').write(a)
PY

now() { date +%s%N; }
# time_once NAME CMD...: one run of CMD in a fresh directory $work/out-NAME,
# in nanoseconds.
time_once() {
  local name=$1; shift
  rm -rf "$work/out-$name"; mkdir "$work/out-$name"
  local t0 t1
  t0=$(now)
  (cd "$work/out-$name" && "$@" >/dev/null)
  t1=$(now)
  echo $((t1 - t0))
}
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

status=0
printf '\n%-8s %-8s %10s %10s %10s\n' archive tool seconds MB/s "x 7zz"
for m in m0 m0dos m1 m4; do
  arc=$work/$m.arj
  tu=() t7=() ta=() ratio=()
  for _ in $(seq "$runs"); do
    sync
    tu+=("$(time_once unpak "$unpak" "$arc")")
    t7+=("$(time_once 7zz 7zz x -y "$arc")")
    ta+=("$(time_once arj arj x -y "$arc")")
    ratio+=("$(awk -v u="${tu[-1]}" -v s="${t7[-1]}" 'BEGIN{print s / u}')")
  done
  r=$(printf '%s\n' "${ratio[@]}" | median)
  for tool in unpak 7zz arj; do
    case $tool in unpak) t=$(printf '%s\n' "${tu[@]}" | median) ;; 7zz) t=$(printf '%s\n' "${t7[@]}" | median) ;;
      arj) t=$(printf '%s\n' "${ta[@]}" | median) ;; esac
    awk -v a="$m" -v n="$tool" -v t="$t" -v b="${bytes[$m]}" -v r="$([ $tool = unpak ] && echo "$r" || echo)" \
      'BEGIN{printf "%-8s %-8s %10.3f %10.1f %10s\n", a, n, t/1e9, b/1e6/(t/1e9), r == "" ? "" : sprintf("%.2f", r)}'
  done
  if diff -r "$work/out-unpak" "$work/out-7zz" >/dev/null; then
    echo "$m: unpak's output is byte-identical to 7-Zip's"
  else
    echo "$m: OUTPUT DIFFERS from 7-Zip's" >&2
    status=1
  fi
done
exit $status
