#!/usr/bin/env bash
# What a real SDL window on Xvfb shows, captured from the server and read by
# Pillow: the presented frame (its F12 screenshot) in the DAC's colours,
# every screen pixel the frame pixel under its centre and black around the
# picture. Paused on one frame: at scale 2, in fit mode, and after the
# window is resized to a shape that leaves bars (the kept frame redrawn at
# the new size), and the caption (O) over the picture's bottom left; with
# SDL's default renderer and with its software one.
set -euo pipefail
bin=$1 data=$2
[ -f "$data/quillon.pak" ] || { echo "no data built"; exit 1; }
. "$(dirname "$0")/../support/xvfb.sh"
export TEMP=$work/temp
mkdir -p "$TEMP"
cd "$work"
echo "0 press enter" >keys
fail() { echo "FAIL: $*"; tail -n 20 out 2>/dev/null; exit 1; }
until_ok() {
  for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
  return 1
}
key() { xdotool windowfocus --sync "$win" 2>/dev/null || true; xdotool key --clearmodifiers "$@"; }
frames() { grep -c '"part":"LivingVirus","frame"' t.jsonl 2>/dev/null || echo 0; }
more_frames_than() { [ "$(frames)" -gt "$1" ]; }
settled() {
  local a b
  for _ in $(seq 20); do
    a=$(frames); sleep 0.5; b=$(frames)
    [ "$a" = "$b" ] && return 0
  done
  return 1
}
# The window as the server has it, against the screenshot; retried while
# the redraw after a resize may still be on its way.
shows_frame() {
  import -window "$win" capture.png 2>/dev/null || return 1
  /usr/bin/python3 - "$shot" capture.png "$1" "$2" <<'PY'
import sys
from PIL import Image
frame = Image.open(sys.argv[1]).convert("RGB")
cap = Image.open(sys.argv[2]).convert("RGB")
fit, want = sys.argv[3] == "fit", sys.argv[4]
W, H = cap.size
if f"{W}x{H}" != want:
    print(f"window {W}x{H}, waiting for {want}")
    sys.exit(1)
if not fit:
    s = max(1, min(W // 640, H // 480))
    pw, ph = 640 * s, 480 * s
elif W * 480 > H * 640:
    pw, ph = H * 4 // 3, H
else:
    pw, ph = W, W * 3 // 4
x0, y0 = (W - pw) // 2, (H - ph) // 2
fp, cp = frame.load(), cap.load()
col = [(2 * x + 1) * 320 // pw for x in range(pw)]
black = bad = near = 0
for y in range(H):
    for x in range(W):
        got = cp[x, y]
        if not (x0 <= x < x0 + pw and y0 <= y < y0 + ph):
            black += got != (0, 0, 0)
            continue
        fx, fy = col[x - x0], (2 * (y - y0) + 1) * 240 // ph
        if got == fp[fx, fy]:
            continue
        # A graphics card may round a sample that lies exactly on a frame
        # pixel's edge either way.
        if any(got == fp[min(639, max(0, fx + dx)), min(479, max(0, fy + dy))] for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
            near += 1
        else:
            bad += 1
print(f"{W}x{H}, picture {pw}x{ph} at {x0},{y0}: {bad} pixels wrong, {near} off by one frame pixel, {black} not black around")
sys.exit(0 if bad == 0 and black == 0 and near <= W * H // 100 else 1)
PY
}

# The caption kept on (O): drawn over the bottom left of the picture, white
# letters on a darkened box; every other pixel is still the frame's.
shows_caption() {
  import -window "$win" capture.png 2>/dev/null || return 1
  /usr/bin/python3 - "$shot" capture.png <<'PY'
import sys
from PIL import Image
frame = Image.open(sys.argv[1]).convert("RGB").resize((1280, 960), Image.NEAREST).load()
cap = Image.open(sys.argv[2]).convert("RGB")
if cap.size != (1280, 960):
    sys.exit(1)
c = cap.load()
changed = [(x, y) for y in range(960) for x in range(1280) if c[x, y] != frame[x, y]]
white = sum(c[x, y] == (255, 255, 255) for x, y in changed)
if not changed:
    print("no caption")
    sys.exit(1)
x0, x1 = min(x for x, _ in changed), max(x for x, _ in changed)
y0, y1 = min(y for _, y in changed), max(y for _, y in changed)
print(f"caption at {x0},{y0} to {x1},{y1}: {len(changed)} pixels changed, {white} white")
# A box 4 pixels in from the left and bottom edges, one or two lines high,
# about as wide as its text ("LivingVirus  MM:SS / MM:SS  paused").
ok = x0 == 4 and y1 == 955 and 900 <= y0 <= 935 and 300 <= x1 <= 640 and white >= 300
sys.exit(0 if ok else 1)
PY
}

for renderer in default software; do
  rm -f t.jsonl quillon-*.png
  if [ $renderer = software ]; then export SDL_RENDER_DRIVER=software; else unset SDL_RENDER_DRIVER; fi
  "$bin" --data "$data" --keys keys --part LivingVirus --scale 2 --trace t.jsonl >out 2>&1 &
  show=$!
  win=$(xdotool search --sync --name '^Quillon$' | head -n1)
  until_ok more_frames_than 10 || fail "$renderer: the show does not present"
  key space
  settled || fail "$renderer: presentations go on while paused"
  key F12
  until_ok grep -q '^screenshot: ' out || fail "$renderer: no screenshot"
  shot=$(sed -n 's/^screenshot: //p' out | tail -n1)
  until_ok shows_frame whole 1280x960 || fail "$renderer: scale 2 does not show the frame"
  key o
  until_ok shows_caption || fail "$renderer: O does not show the caption over the picture"
  key o
  until_ok shows_frame whole 1280x960 || fail "$renderer: O again does not hide the caption"
  key s
  until_ok shows_frame fit 1544x1158 || fail "$renderer: fit mode does not show the frame"
  xdotool windowsize --sync "$win" 1000 700 || true
  until_ok shows_frame fit 1000x700 || fail "$renderer: the resized window does not show the frame"
  key q
  code=0
  wait $show || code=$?
  [ $code -eq 0 ] || fail "$renderer: exit code $code after Q"
done
echo "window picture test passed"
