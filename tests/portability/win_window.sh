#!/usr/bin/env bash
# The Windows program under Wine, in a window on Xvfb: it presents, F12
# writes the same PNG as the Linux program's --dump of that presentation, Q
# ends it with 0, and Ctrl+C (SIGINT, which Wine turns into the console's
# Ctrl+C event) with 130; the extraction directory is gone after each.
# Started in a console of its own (as from Explorer), the console is named
# and holds its message after the end until Enter.
#   win_window.sh QUILLON_EXE DATA NATIVE_QUILLON
set -euo pipefail
exe=$(realpath "$1") data=$(realpath "$2") native=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/xvfb.sh"
. "$here/wine.sh"
export TEMP=$work/temp
mkdir -p "$TEMP"
cd "$work"
# A Wine server started without a display (by a headless run just before)
# would give the windows no display either: this test waits for it to end.
timeout 30 wineserver -w || wineserver -k
wine_ready
echo "0 press enter" >keys
fail() { echo "FAIL: $*"; tail -n 20 out 2>/dev/null; exit 1; }
until_ok() {
  for _ in $(seq 600); do "$@" && return 0; sleep 0.1; done
  return 1
}
frames() {
  local n
  n=$(grep -c '"part":"LivingVirus","frame"' t.jsonl 2>/dev/null) || true
  echo "${n:-0}"
}
more_frames_than() { [ "$(frames)" -gt "$1" ]; }
settled() {
  local a b
  for _ in $(seq 20); do
    a=$(frames); sleep 0.5; b=$(frames)
    [ "$a" = "$b" ] && return 0
  done
  return 1
}
key() { xdotool windowfocus --sync "$win" 2>/dev/null || true; xdotool key --clearmodifiers "$@"; }
clean_temp() { [ -z "$(ls -A "$TEMP")" ] || fail "$1: left in TEMP: $(ls -A "$TEMP" | tr '\n' ' ')"; }
window_shown() {
  win=$( (xdotool search --onlyvisible --name 'Quillon' 2>/dev/null || true) | head -n1)
  [ -n "$win" ]
}
# Starts the show in a window in a session of its own; show is the id of
# the Windows program's own process (Wine runs each in a Linux process).
start() {
  rm -f t.jsonl out
  setsid bash -c '. "$1"; shift; wine_run "$@"' _ "$here/wine.sh" "$exe" --data "$data" --no-config --screenshot-dir "$work/shots" --keys keys \
    --part LivingVirus --trace t.jsonl >out 2>&1 &
  session=$!
  until_ok more_frames_than 10 || fail "the window does not present"
  show=$(pgrep -s "$session" -f 'quillon\.exe --data' | tail -n1)
  [ -n "$show" ] || fail "no process of the show"
  until_ok window_shown || fail "no window named Quillon"
}
ended() {  # what, exit code wanted
  local code=0
  wait "$session" || code=$?
  [ "$code" -eq "$2" ] || fail "$1: exit code $code, not $2"
}

start
key space
settled || fail "presentations go on while paused"
key F12
until_ok grep -q '^screenshot: ' out || fail "no screenshot"
shot=$(unzpath "$(sed -n 's/^screenshot: //p' out | tr -d '\r' | tail -n1)")
n=$(basename "$shot" .png)
n=$((10#${n#quillon-}))
TEMP=$work/temp "$native" --headless --data "$data" --keys keys --part LivingVirus --dump-at "$n" --dump dump >/dev/null 2>&1 ||
  fail "the Linux program's --dump failed"
cmp -s "$shot" "dump/$(printf %06d "$n").png" || fail "F12's picture of presentation $n is not the --dump of it"
echo "window: presents; F12 wrote presentation $n, byte for byte the Linux --dump"
key q
ended Q 0
clean_temp Q

start
kill -INT "$show"
ended Ctrl+C 130
grep -q 'interrupted, ending the show' out || fail "Ctrl+C: no word of it"
clean_temp Ctrl+C
echo "window: Q exits 0, Ctrl+C 130, the extraction directory gone after both"

# A console of its own: a run that cannot start (no data folder) keeps its
# message on screen until Enter, then ends with its exit code.
setsid bash -c '. "$1"; shift; wine start /wait "$@"' _ "$here/wine.sh" "$(zpath "$exe")" --headless \
  --data "$(zpath "$work/missing")" >out 2>&1 &
session=$!
console_shown() {
  win=$( (xdotool search --name '^Quillon - messages$' 2>/dev/null || true) | head -n1)
  [ -n "$win" ]
}
until_ok console_shown || fail "no console named Quillon - messages"
sleep 2
kill -0 "$session" 2>/dev/null || fail "the console went without waiting for Enter"
key Return
ended "Enter in its own console" 2
echo "window: in a console of its own, named; it waits for Enter after the end, then exits with the run's code"
