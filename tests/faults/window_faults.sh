#!/usr/bin/env bash
# The show in a real window on Xvfb, where the still picture's hold really
# takes three seconds: SIGINT and SIGTERM during that hold, and closing the
# window there, each end the show cleanly: the documented exit code, one
# line of the show's own on standard error, and TEMP as it was (apart from
# the sound server's pulse-* folder). A signal cuts the run short: its trace
# goes (the moment is read from the trace as it was when the signal was
# sent).
set -euo pipefail
bin=$1 data=$2 xpoke=$3
[ -f "$data/quillon.pak" ] || { echo "no data built"; exit 1; }
. "$(dirname "$0")/../support/xvfb.sh"
# No sound card needed: the sound goes to SDL's silent device.
export SDL_AUDIODRIVER=dummy
# Escape held: no setup screen; --part starts at the first still picture, and
# the show is in the second one's hold once the first is in the trace.
echo "0 press esc" >"$work/keys"

cpu() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
# The hold sleeps: the show is in the hold once the still picture is in the
# trace and the show has been idle for a few tenths of a second since (the
# steps before it, paced at 30 frames a second in a window, can look just as
# idle).
wait_hold() {
  local pid=$1 prev now quiet=0
  prev=$(cpu "$pid")
  for _ in $(seq 600); do
    sleep 0.05
    kill -0 "$pid" 2>/dev/null || return 1
    now=$(cpu "$pid")
    if [ $((now - prev)) -le 1 ] && grep -q '"part":"still"' "$work/trace" 2>/dev/null; then
      quiet=$((quiet + 1))
    else
      quiet=0
    fi
    prev=$now
    [ $quiet -ge 4 ] && return 0
  done
  return 1
}

# One run: start the show, wait for the hold, end it the given way, check.
# Prints the problems; returns 2 when only the moment was missed (a busy
# machine can starve the show long enough to look idle before the hold).
attempt() {
  local how=$1 want=$2 line=$3 show code last left
  rm -rf "$work/temp" "$work/trace" "$work/trace.sent"
  mkdir "$work/temp"
  TEMP=$work/temp "$bin" --data "$data" --part still --keys "$work/keys" --trace "$work/trace" >"$work/out" 2>"$work/err" &
  show=$!
  if ! wait_hold $show; then
    echo "$how: the show never reached the hold"
    kill -KILL $show 2>/dev/null || true
    wait $show || true
    return 1
  fi
  cp "$work/trace" "$work/trace.sent"
  if [ "$how" = close ]; then "$xpoke" close Quillon; else kill -"$how" $show; fi
  code=0
  wait $show || code=$?
  local problems=()
  [ $code -eq "$want" ] || problems+=("exit code $code, expected $want")
  { [ "$(grep -c '^quillon:' "$work/err")" -eq 1 ] && grep -qx "$line" "$work/err"; } ||
    problems+=("stderr is not the one line: $line")
  ! grep -q "Sanitizer\|runtime error" "$work/err" || problems+=("sanitizer report")
  if [ "$how" = close ]; then
    tail -n1 "$work/trace" | grep -qx "{\"ev\":\"exit\",\"code\":$want}" || problems+=("trace does not end with exit $want")
  else
    [ ! -e "$work/trace" ] || problems+=("the trace of a run cut short is left")
  fi
  left=$(ls -A "$work/temp" | grep -v '^pulse-' || true)
  [ -z "$left" ] || problems+=("left behind in TEMP: $left")
  if [ ${#problems[@]} -ne 0 ]; then
    printf '%s: %s\n' "$how" "${problems[@]}"
    cat "$work/err"
    return 1
  fi
  last=$(grep '"part":' "$work/trace.sent" | tail -n1)
  if [[ $last != *'"part":"still"'* ]]; then
    echo "$how: ended in another step ($last), again"
    return 2
  fi
  echo "$how: clean end in the hold, exit $code"
}

fail=0
for how in INT TERM close; do
  case $how in
    INT) want=130 line="quillon: interrupted, ending the show" ;;
    TERM) want=143 line="quillon: terminated, ending the show" ;;
    close) want=0 line="quillon: window closed, ending the show" ;;
  esac
  for try in 1 2 3; do
    rc=0
    attempt $how $want "$line" || rc=$?
    [ $rc -eq 2 ] && [ $try -lt 3 ] && continue
    [ $rc -eq 0 ] || fail=1
    break
  done
done
exit $fail
