#!/usr/bin/env bash
# The viewer's keys in a real SDL window on Xvfb, typed through XTEST with
# xdotool, with the caption kept on (O): pause (no presentation while
# paused, but a resize still redraws), frame step, screenshot (in
# ~/Pictures/Quillon, the same bytes as --dump of that presentation), mute,
# fit scaling (S), a tap of Escape that ends only the running part, and quit
# through the normal shutdown. Neither these keys nor the caption change a
# frame: every frame before the tap hashes as in the golden show. Then a
# window too large for the desktop is reduced, and Ctrl+Q quits.
set -euo pipefail
bin=$1 data=$2 probe=$3 xpoke=$4 golden=$5
[ -f "$data/quillon.pak" ] || { echo "no data built"; exit 1; }
. "$(dirname "$0")/../support/xvfb.sh"
export TEMP=$work/temp
# SDL's silent audio device, so that pause and mute act on a real output.
export SDL_AUDIODRIVER=dummy
mkdir -p "$TEMP" "$work/d"
cd "$work"
echo "0 press enter" >keys
fail() { echo "FAIL: $*"; cat out err 2>/dev/null | tail -n 20; exit 1; }
presents() { wc -l <times; }
key() { xdotool windowfocus --sync "$win" 2>/dev/null || true; xdotool key --clearmodifiers "$@"; }
# Waits (up to 10 s: the machine may be busy) until the command succeeds.
until_ok() {
  for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
  return 1
}
# The count of presentations once it has stood still for half a second.
settled() {
  local a b
  for _ in $(seq 20); do
    a=$(presents); sleep 0.5; b=$(presents)
    [ "$a" = "$b" ] && { echo "$b"; return 0; }
  done
  echo "$b"
  return 1
}
more_than() { [ "$(presents)" -gt "$1" ]; }
exactly() { [ "$(presents)" = "$1" ]; }
size_is() { [ "$("$xpoke" size Quillon)" = "$1" ]; }

QUILLON_PROBE_OUT=$work/times LD_PRELOAD=$probe \
  "$bin" --data "$data" --keys keys --part LivingVirus --scale fit --trace t.jsonl --dump d >out 2>err &
show=$!
"$xpoke" wait Quillon
win=$(xdotool search --sync --name '^Quillon$' | head -n1)
size_is 1544x1158 || fail "fit window is $("$xpoke" size Quillon), expected the largest 4:3 of 1600x1160: 1544x1158"
until_ok more_than 10 || fail "the show does not present"

# The caption kept on (O) for the rest of the run: the frames, the dumps and
# the screenshot stay the frame exactly. Kept on, it changes only with the
# state (or a second of the show's time), so the counts below are exact.
key o
key space
b=$(settled) || fail "presentations go on while paused"
sleep 1
[ "$(presents)" = "$b" ] || fail "presentations went on while paused ($b, then $(presents))"
xdotool windowsize --sync "$win" 900 700 || true
until_ok more_than "$b" || fail "a resize while paused did not redraw"
c=$(settled) || fail "redraws go on while paused"
key period
until_ok exactly $((c + 1)) || fail "frame step: $c, then $(presents) presentations"
d=$(settled)
[ "$d" = $((c + 1)) ] || fail "frame step: $c, then $d presentations"
key F12
until_ok grep -q '^screenshot: ' out || fail "no screenshot path printed"
shot=$(sed -n 's/^screenshot: //p' out | tail -n1)
[ -f "$shot" ] || fail "no screenshot at $shot"
[ "$(dirname "$shot")" = "$HOME/Pictures/Quillon" ] || fail "screenshot $shot is not in ~/Pictures/Quillon"
n=$(basename "$shot" .png); n=${n#quillon-}
cmp "$shot" "d/$n.png" || fail "screenshot differs from --dump of presentation $n"
key m
key s
until_ok size_is 1280x960 || fail "after S the window is $("$xpoke" size Quillon), expected the whole multiple 1280x960"
key space
until_ok more_than $((d + 5)) || fail "the show did not resume"

# A tap of Escape ends LivingVirus; EndPart, which tests Escape too, runs on.
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool keydown Escape; sleep 0.1; xdotool keyup Escape
endpart_runs() { [ "$(grep -c '"part":"EndPart","frame"' t.jsonl)" -gt 10 ]; }
until_ok endpart_runs || fail "EndPart does not run after the tap"
key q
code=0
wait $show || code=$?
[ $code -eq 0 ] || fail "exit code $code after Q"
tail -n1 t.jsonl | grep -q '"ev":"exit","code":0' || fail "trace does not end with exit 0"
left=$(ls -A "$TEMP" | grep -v '^pulse-' || true)
[ -z "$left" ] || fail "left behind in TEMP: $left"
/usr/bin/python3 - t.jsonl "$golden" <<'PY'
import json, sys
golden = {}
for l in open(sys.argv[2]):
    f = l.split()
    if f and f[0].isdigit():
        golden[int(f[0])] = f[3]
steps, frames = {}, []
for l in open(sys.argv[1]):
    o = json.loads(l)
    if o.get("ev") == "part":
        steps[o["part"]] = o["presents"]
    elif "hash" in o and o["part"] == "LivingVirus":
        frames.append(o)
bad = [o["n"] for o in frames if golden.get(o["n"]) != o["hash"]]
print(f"LivingVirus {steps.get('LivingVirus')} presentations (tap), EndPart {steps.get('EndPart')}; {len(frames)} frames checked")
assert frames and not bad, f"frames differ from the golden show: {bad[:5]}"
assert 0 < steps["LivingVirus"] < 2000, "the tap did not end LivingVirus"
assert steps.get("EndPart", 0) > 10, "the tap ended EndPart too"
PY

# A scale too large for the desktop is reduced, with one line saying so;
# --screenshot-dir (relative to where the program starts) is where F12
# writes, made when needed.
"$bin" --data "$data" --keys keys --part EndPart --scale 3 --screenshot-dir shots/here >out 2>err &
show=$!
"$xpoke" wait Quillon
win=$(xdotool search --sync --name '^Quillon$' | head -n1)
size_is 1280x960 || fail "--scale 3 window is $("$xpoke" size Quillon), expected it reduced to 1280x960"
[ "$(grep -c 'does not fit' err)" = 1 ] || fail "no line about the reduced scale"
# (F12 before the first presentation writes nothing: pressed until it has.)
shot_in_dir() { key F12; sleep 0.2; grep -q "^screenshot: $work/shots/here/quillon-[0-9]*\.png\$" out; }
until_ok shot_in_dir || fail "F12 with --screenshot-dir: $(cat out)"
key ctrl+q
code=0
wait $show || code=$?
[ $code -eq 0 ] || fail "exit code $code after Ctrl+Q"
echo "viewer controls test passed"
