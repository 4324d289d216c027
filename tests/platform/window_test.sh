#!/usr/bin/env bash
# The show in a real SDL window on Xvfb: the frames reach the screen, and
# closing the window ends the show cleanly (exit 0, nothing left in TEMP),
# and nothing is written into the user's cache (Mesa's shader cache).
set -euo pipefail
bin=$1 data=$2 xpoke=$3
[ -f "$data/quillon.pak" ] || { echo "no data built"; exit 1; }
. "$(dirname "$0")/../support/xvfb.sh"
export TEMP=$work/temp XDG_CACHE_HOME=$work/cache
mkdir -p "$TEMP" "$XDG_CACHE_HOME"

# Escape held: the setup screen is skipped and the parts that test it end at
# once; unpaced, so the first still picture comes soon.
echo "0 press esc" >"$work/keys"
"$bin" --data "$data" --keys "$work/keys" --trace "$work/t.jsonl" --scale 2 --fps 0 >"$work/out" 2>&1 &
show=$!
"$xpoke" wait Quillon
size=$("$xpoke" size Quillon)
[ "$size" = 1280x960 ] || { echo "window is $size, expected 1280x960"; exit 1; }

# Wait for the first still picture (it stays three seconds), then take
# screenshots until one shows it (the server draws a little after the
# presentation).
for _ in $(seq 600); do
  grep -q '"part":"still"' "$work/t.jsonl" 2>/dev/null && break
  kill -0 $show 2>/dev/null || break
  sleep 0.05
done
shown=
for _ in $(seq 40); do
  kill -0 $show 2>/dev/null || { echo "the show ended before its first still picture:"; cat "$work/out"; exit 1; }
  import -window root "$work/shot.png"
  /usr/bin/python3 - "$work/shot.png" <<'PY' && { shown=1; break; }
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
colours = im.getcolors(1 << 24)
print("screenshot colours:", len(colours))
sys.exit(0 if len(colours) > 16 else 1)
PY
  sleep 0.05
done
[ -n "$shown" ] || { echo "no screenshot shows the picture"; exit 1; }

"$xpoke" close Quillon
code=0
wait $show || code=$?
[ $code -eq 0 ] || { echo "exit code $code"; cat "$work/out"; exit 1; }
tail -n1 "$work/t.jsonl" | grep -q '"ev":"exit","code":0' || { echo "trace does not end with exit 0"; exit 1; }
# The sound server's client library keeps its own runtime folder (pulse-*)
# in the temporary directory; anything else left there is the show's.
left=$(ls -A "$TEMP" | grep -v '^pulse-' || true)
[ -z "$left" ] || { echo "left behind in TEMP: $left"; exit 1; }
cached=$(ls -A "$XDG_CACHE_HOME")
[ -z "$cached" ] || { echo "written into the cache: $cached"; exit 1; }
echo "window test passed"
