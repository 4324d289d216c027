#!/usr/bin/env bash
# Times the show's PCX reader (GFX_loadpcx, through tools/pcxbench) against
# Pillow's Image.open().load() on the same 256-colour PCX files, written by
# Pillow: a 640 x 480 and a 2048 x 2048 picture, each in three kinds: smooth
# (long runs, like the show's drawn backgrounds), photo (a gradient over all
# 256 colours with a little noise: mostly single pixels, a quarter of them
# escaped as runs of one) and noise (uniformly random pixels, the worst case);
# and the show's own 640 x 480 pictures when the build has made them. Each side decodes in one process of its own; the
# two take turns for ROUNDS turns and the best median per side is kept. The
# pixels of both decoders are compared before anything is timed.
# Usage: bench/pcx.sh [ROUNDS]   (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
rounds=${1:-5}
py=/usr/bin/python3

"$py" -c 'import PIL' 2>/dev/null || { echo "pcx.sh: Pillow is missing (tools/install-deps.sh test installs python3-pil)" >&2; exit 2; }
pcxbench=$root/build/tools/pcxbench/pcxbench
if [ ! -x "$pcxbench" ] || [ -n "$(find "$root/gfx" -name "pcx*.cpp" -newer "$pcxbench")" ]; then
  echo "Building pcxbench..."
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j"$(nproc)" --target pcxbench >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/pcx-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$py" - "$work" <<'PY'
import random, sys
from PIL import Image
out = sys.argv[1]
rnd = random.Random(20261222)
pal = [c for k in range(256) for c in (k, (k * 7) & 255, 255 - k)]
for w, h in ((640, 480), (2048, 2048)):
    smooth = bytearray(w * h)
    for y in range(h):
        row = bytes(((x * 64 // w + y * 64 // h + (x // 37 + y // 29) % 3) & 127) for x in range(w))
        smooth[y * w:(y + 1) * w] = row
    photo = bytearray(w * h)
    for y in range(h):
        photo[y * w:(y + 1) * w] = bytes(((x * 256 // w + y * 96 // h + rnd.randint(-3, 3)) & 255) for x in range(w))
    noise = rnd.randbytes(w * h)
    for name, data in (('smooth', smooth), ('photo', photo), ('noise', noise)):
        im = Image.frombytes('P', (w, h), bytes(data))
        im.putpalette(pal)
        im.save('%s/%s_%dx%d.pcx' % (out, name, w, h))
PY
# The show's own 640 x 480 pictures too, when the build has made them.
for f in screen1 setup title; do
  [ -f "$root/build/data/$f.pcx" ] && cp "$root/build/data/$f.pcx" "$work/show-${f}_640x480.pcx"
done
files=$(cd "$work" && ls -- *.pcx | sort -t_ -k2 -n)

# The same pixels from both decoders.
for f in $files; do
  "$pcxbench" --raw "$work/$f" "$work/$f.raw"
  "$py" - "$work/$f" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1]); im.load()
if im.tobytes() != open(sys.argv[1] + '.raw', 'rb').read():
    sys.exit('pcx.sh: %s: the decoders disagree' % sys.argv[1])
PY
done

# Repetitions per round: about 20 ms of work for each file on either side.
reps() { case $1 in *2048*) echo 5 ;; *) echo 40 ;; esac; }

pillow_round() {
  "$py" - "$work" $files <<'PY'
import sys, time
from PIL import Image
d = sys.argv[1]
for f in sys.argv[2:]:
    reps = 5 if '2048' in f else 40
    times = []
    for r in range(5):
        t0 = time.perf_counter()
        for k in range(reps):
            im = Image.open(d + '/' + f)
            im.load()
        times.append((time.perf_counter() - t0) / reps * 1e6)
    times.sort()
    print(f, '%.1f' % times[len(times) // 2])
PY
}

ours_round() {
  for f in $files; do
    "$pcxbench" 5 "$(reps "$f")" "$work/$f" | sed "s|^$work/||"
  done
}

for r in $(seq "$rounds"); do
  ours_round >>"$work/ours.txt"
  pillow_round >>"$work/pillow.txt"
done

echo
printf '%-22s %12s %12s %8s\n' picture "quillon us" "Pillow us" ratio
for f in $files; do
  q=$(awk -v f="$f" '$1 == f { if (!b || $2 < b) b = $2 } END { print b }' "$work/ours.txt")
  p=$(awk -v f="$f" '$1 == f { if (!b || $2 < b) b = $2 } END { print b }' "$work/pillow.txt")
  printf '%-22s %12.1f %12.1f %7.2fx\n' "${f%.pcx}" "$q" "$p" "$(awk "BEGIN{print $p / $q}")"
done
echo "(ratio: Pillow's time over quillon's, higher is faster; best of $rounds rounds of 5-run medians)"
