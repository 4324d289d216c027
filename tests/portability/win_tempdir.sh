#!/usr/bin/env bash
# The Windows program's private extraction directories under Wine, with
# the show's real runs: a failed extraction leaves none; a killed run's
# directory stays until the next run starts, which removes it but not the
# directory of a run still going (its marker is held open); that run then
# ends on Ctrl+C with 130 and takes its own.
#   win_tempdir.sh QUILLON_EXE DATA
set -euo pipefail
exe=$(realpath "$1") data=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TEMP=$work/temp
mkdir -p "$TEMP" "$work/empty"
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }
until_ok() {
  for _ in $(seq 600); do "$@" && return 0; sleep 0.1; done
  return 1
}
dirs() { find "$TEMP" -mindepth 1 -maxdepth 1 -name 'quillon-*' | wc -l; }
dirs_are() { [ "$(dirs)" -eq "$1" ]; }
extracted() { [ "$(find "$TEMP" -name zorbel.9 | wc -l)" -eq "$1" ]; }
# A paced run in a session of its own (it lasts long enough): session is
# its process here, pid the Windows program's process.
found_pid() {
  pid=$(pgrep -s "$session" -f 'quillon\.exe --headless' | tail -n1) || true
  [ -n "$pid" ]
}
start() {  # name, directories with a complete extraction then
  setsid bash -c '. "$1"; shift; wine_run "$@"' _ "$here/wine.sh" "$exe" --headless --fps 30 --data "$data" \
    --part EndPart >"$work/out.$1" 2>&1 &
  session=$!
  until_ok extracted "$2" || fail "run $1 extracts nothing"
  until_ok found_pid || fail "no process of run $1"
}

code=0
wine_run "$exe" --headless --data "$work/empty" >"$work/out.failed" 2>&1 || code=$?
[ $code -eq 255 ] || fail "a missing archive: exit code $code, not 255"
dirs_are 0 || fail "a failed extraction left its directory"

start live 1
live=$session live_pid=$pid
start killed 2
kill -KILL "$pid"
wait "$session" 2>/dev/null || true
dirs_are 2 || fail "a killed run's directory went at once"
wine_run "$exe" --headless --data "$data" --part EndPart >"$work/out.next" 2>&1 || fail "the next run failed"
dirs_are 1 || fail "after the next run $(dirs) directories, not the live run's alone"
kill -INT "$live_pid"
code=0
wait "$live" || code=$?
[ $code -eq 130 ] || fail "Ctrl+C: exit code $code, not 130"
dirs_are 0 || fail "the interrupted run left its directory"
echo "extraction: none left by a failed extraction; a killed run's removed by the next, a live run's kept; Ctrl+C 130, clean"
