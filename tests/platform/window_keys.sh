#!/usr/bin/env bash
# The window's keys as a viewer types them, through XTEST with xdotool on
# Xvfb with a window manager (openbox): each `xdotool key` sends a press
# and its release together, which the key table must still see (Right and
# Enter on the setup screen, Escape during a part). Fullscreen from each of
# its keys and back, fit scaling, the volume keys and the media keys heard
# in SDL's disk audio output, the title while paused, screenshots in the
# pictures directory of user-dirs.dirs without replacing a file, and
# Shift+F12's picture as shown. Then the settings file those keys wrote:
# the next run starts on it (the setup screen on the remembered choice), the
# command line wins over it, --no-config ignores it, and a damaged file is
# reported and left as it is.
set -euo pipefail
bin=$1 data=$2 xpoke=$3
[ -f "$data/quillon.pak" ] || { echo "no data built"; exit 1; }
command -v openbox >/dev/null || { echo "openbox is missing (tools/install-deps.sh installs it)"; exit 1; }
. "$(dirname "$0")/../support/xvfb.sh"
export TEMP=$work/temp
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw
mkdir -p "$TEMP" "$HOME/.config"
cd "$work"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true; [ -z "$xvfb" ] || kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
conf=$HOME/.config/quillon/quillon.conf
echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >"$HOME/.config/user-dirs.dirs"

fail() { echo "FAIL: $*"; tail -n 20 out err 2>/dev/null; exit 1; }
until_ok() {
  for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
  return 1
}
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
until_ok wm_ready || fail "the window manager did not start"
# Each key as its own tap. xdotool looks for the focused window before it
# types, and gives up (BadWindow) when a window it walks past goes away
# meanwhile, as windows on a busy server do: then it typed nothing, and the
# key is sent again.
key() {
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  local k
  for k in "$@"; do
    for try in 1 2 3; do
      xdotool key --clearmodifiers "$k" 2>xdotool.err && break
      grep -q BadWindow xdotool.err && [ $try -lt 3 ] || { cat xdotool.err; fail "xdotool could not type $k"; }
    done
  done
}
size_is() { [ "$("$xpoke" size Quillon)" = "$1" ]; }
in_trace() { grep -q "$1" t.jsonl 2>/dev/null; }
audio_bytes() { stat -c %s audio.raw 2>/dev/null || echo 0; }
# The audio output's RMS level over the next second, from a tenth of a
# second on (what was mixed before the key has left by then).
level() {
  sleep 0.1
  local from to
  from=$(audio_bytes); sleep 1; to=$(audio_bytes)
  /usr/bin/python3 - audio.raw "$from" "$to" <<'PY'
import array, math, sys
with open(sys.argv[1], "rb") as f:
    f.seek(int(sys.argv[2]) & ~3)
    raw = f.read((int(sys.argv[3]) - int(sys.argv[2])) & ~3)
s = array.array("h", raw)
print(f"{math.sqrt(sum(v * v for v in s) / max(1, len(s))):.1f}")
PY
}
# start WINDOW-OPTIONS...: starts the show, waits for its window.
start() {
  rm -f t.jsonl
  "$bin" --data "$data" --trace t.jsonl "$@" >out 2>err &
  show=$!
  "$xpoke" wait Quillon
  win=$(xdotool search --sync --name '^Quillon' | head -n1)
}
quit() {
  key q
  code=0
  wait $show || code=$?
  [ $code -eq 0 ] || fail "exit code $code after Q"
}
# The hash of the setup screen's first and last presentation.
setup_hash() { grep '"part":"setup","frame"' t.jsonl | sed -n "$1"'s/.*"hash":"\([0-9a-f]*\)".*/\1/p'; }

# ---- the setup screen takes Right and Enter sent as taps -------------------
start --part LivingVirus --scale 2
sleep 0.5
key Right
sleep 0.3
key Return
until_ok in_trace '"part":"LivingVirus"' || fail "Enter sent as a tap did not leave the setup screen"
grep -q '^device = SB16$' "$conf" || fail "Right sent as a tap did not choose SB16 (settings: $(cat "$conf" 2>/dev/null))"
first_setup=$(setup_hash 1) last_setup=$(setup_hash '$')
[ "$first_setup" != "$last_setup" ] || fail "the setup screen never showed the new choice"

# ---- fullscreen: each key toggles it, and back --------------------------------
size_is 1280x960 || fail "window is $("$xpoke" size Quillon), expected 1280x960"
for k in F11 f alt+Return double-click; do
  for want in 1600x1200 1280x960; do
    if [ $k = double-click ]; then
      # Apart by more than a double-click's time.
      sleep 0.6
      xdotool mousemove --window "$win" 300 300 click --repeat 2 --delay 80 1
    else
      key $k
    fi
    until_ok size_is $want || fail "$k: window is $("$xpoke" size Quillon), expected $want"
  done
done
key s
until_ok eval '! size_is 1280x960' || fail "S did not switch to fit scaling"
key s
until_ok size_is 1280x960 || fail "S did not switch back to whole multiples"

# ---- the volume, heard in the audio output ---------------------------------------
full=$(level)
key 9 9 minus minus 9
half=$(level)
key 0 plus 0 plus 0
full2=$(level)
key minus minus minus minus minus 9 9 9 9 9 9
none=$(level)
key 0 0 0 0 0 plus plus plus plus plus
back=$(level)
key XF86AudioMute
muted=$(level)
key XF86AudioMute
echo "levels: 100 % $full, 50 % $half, 100 % $full2, 0 % $none, back $back, muted $muted"
/usr/bin/python3 -c "
full, half, full2, none, back, muted = map(float, '$full $half $full2 $none $back $muted'.split())
ref = (full + full2) / 2
assert ref > 100, 'the music is not heard'
assert 0.3 < half / ref < 0.75, 'volume 50 % is not about half the level'
assert none == 0 and muted == 0, 'volume 0 or mute is not silent'
assert back > 0.5 * ref, 'the volume did not come back'
" || fail "volume keys"

# ---- pause from the media key: silent, and the title says so ---------------------
key XF86AudioPlay
until_ok eval '[ "$(xdotool getwindowname "$win")" = "Quillon - LivingVirus (paused)" ]' ||
  fail "title while paused: $(xdotool getwindowname "$win")"
[ "$(level)" = 0.0 ] || fail "the music plays on while paused"

# ---- screenshots: the pictures directory, never replaced, Shift+F12 --------------
key F12
key F12
key shift+F12
shots=$HOME/Bilder/Quillon
until_ok eval '[ "$(grep -c "^screenshot: " out)" = 4 ]' || fail "expected 4 screenshot lines: $(grep screenshot out)"
first=$(sed -n 's/^screenshot: //p' out | head -n1)
n=$(basename "$first" .png)
[ "$first" = "$shots/$n.png" ] || fail "screenshot $first is not in $shots"
[ "$(sed -n 's/^screenshot: //p' out | tr '\n' ' ')" = "$shots/$n.png $shots/$n-2.png $shots/$n-3.png $shots/$n-3-shown.png " ] ||
  fail "screenshot names: $(grep screenshot out)"
cmp "$shots/$n.png" "$shots/$n-2.png" || fail "the same frame gave two pictures"
/usr/bin/python3 - "$shots/$n.png" "$shots/$n-3-shown.png" <<'PY' || fail "Shift+F12's picture is not the frame as shown"
import sys
from PIL import Image
exact, shown = Image.open(sys.argv[1]), Image.open(sys.argv[2])
assert exact.mode == "P" and exact.size == (640, 480), (exact.mode, exact.size)
assert shown.mode == "RGB" and shown.size == (1280, 960), (shown.mode, shown.size)
e, s = exact.convert("RGB").load(), shown.load()
bad = sum(s[x, y] != e[x // 2, y // 2] for y in range(960) for x in range(1280))
assert bad == 0, f"{bad} pixels differ"
PY
key space

# ---- a tap of Escape ends the running part -------------------------------------
key Escape
until_ok in_trace '"part":"EndPart"' || fail "Escape sent as a tap did not end LivingVirus"
quit
ls -A "$(dirname "$conf")" | grep -qvx quillon.conf && fail "left beside the settings file: $(ls -A "$(dirname "$conf")")"
for line in 'device = SB16' 'volume = 100' 'mute = no' 'fullscreen = no'; do
  grep -qx "$line" "$conf" || fail "settings file lacks '$line': $(cat "$conf")"
done

# ---- the next runs: the file, the command line over it, --no-config -------------
sed -i 's/^fullscreen = no$/scale = 1\nfullscreen = no/' "$conf"
cp "$conf" kept.conf
for run in "file:640x480:$last_setup" "--scale 2:1280x960:$last_setup" "--no-config:1280x960:$first_setup"; do
  IFS=: read -r opts want hash <<<"$run"
  [ "$opts" = file ] && opts=
  # shellcheck disable=SC2086
  start --part EndPart $opts
  until_ok size_is "$want" || fail "${opts:-the file}: window is $("$xpoke" size Quillon), expected $want"
  key Return
  until_ok in_trace '"part":"EndPart"' || fail "${opts:-the file}: the show did not start"
  quit
  [ "$(setup_hash 1)" = "$hash" ] || fail "${opts:-the file}: the setup screen did not start on the expected choice"
  cmp "$conf" kept.conf || fail "${opts:-the file}: the settings file changed without a viewer change"
done

# ---- a damaged file: one line, the defaults, and the file left alone ------------
printf 'scale = 2\nvolume = loud\n' >"$conf"
cp "$conf" kept.conf
start --part EndPart
size_is 1280x960 || fail "damaged file: window is $("$xpoke" size Quillon)"
key Return
until_ok in_trace '"part":"EndPart"' || fail "damaged file: the show did not start"
quit
[ "$(grep -c 'settings file' err)" = 1 ] || fail "damaged file: expected one line about it"
grep -q "ignoring the settings file $conf: line 2" err || fail "damaged file: $(cat err)"
cmp "$conf" kept.conf || fail "the damaged file was rewritten"
echo "window keys test passed"
