#!/usr/bin/env bash
# The cost of watching: CPU time per second of show in a window at the
# default pace, on a private Xvfb server, by renderer, scale and part.
#
#   bench/watch.sh [-b BUILD] [-r RUNS] [-s SECONDS] [-p "PART PART ..."]
#                  [-c "CONFIG CONFIG ..."] [-m]
#
# A configuration is RENDERER:SCALE, RENDERER "default" (SDL chooses) or a
# name for SDL_RENDER_DRIVER ("software", "opengl"), SCALE "2" (640 x 480 x 2
# on a 1600 x 1200 screen) or "fit" (--scale fit on a 1920 x 1080 screen).
# Without a sound card the show runs without music; -m plays it to SDL's
# silent audio device, so that the music's mixing is counted too. Each
# run starts the show at the part (the setup screen passed by Enter), lets
# it settle for three seconds, then reads the user and system CPU time of
# the show and of the X server over SECONDS of show. The figures are per
# cent of one core; a line per run, then the median of each configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build runs=3 secs=20 parts="Intro PhongPart TexMorph LivingVirus" music=
configs="default:2 software:2 default:fit software:fit"
while getopts "b:r:s:p:c:m" o; do
  case $o in
    b) build=$OPTARG ;;
    r) runs=$OPTARG ;;
    s) secs=$OPTARG ;;
    p) parts=$OPTARG ;;
    c) configs=$OPTARG ;;
    m) music=1 ;;
    *) exit 2 ;;
  esac
done
bin=$build/quillon data=$build/data
[ -x "$bin" ] && [ -f "$data/quillon.pak" ] || { echo "no build in $build" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is needed (package xvfb)" >&2; exit 1; }

work=$(mktemp -d)
xvfb= show=
cleanup() {
  [ -z "$show" ] || kill "$show" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
echo "0 press enter" >"$work/keys"
mkdir -p "$work/temp"
tick=$(getconf CLK_TCK)

# User + system CPU ticks of a process (all its threads).
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

start_x() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(head -n1 "$work/display")
}

stop_x() {
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=
  : >"$work/display"
}

printf '%-12s %-12s %3s %8s %8s %8s\n' config part run show% xvfb% total%
: >"$work/results"
for config in $configs; do
  renderer=${config%%:*} scale=${config##*:}
  if [ "$scale" = fit ]; then screen=1920x1080x24; else screen=1600x1200x24; fi
  start_x $screen
  for part in $parts; do
    for run in $(seq "$runs"); do
      env_args=()
      [ "$renderer" = default ] || env_args+=(SDL_RENDER_DRIVER="$renderer")
      [ -z "$music" ] || env_args+=(SDL_AUDIODRIVER=dummy)
      env "${env_args[@]}" TEMP="$work/temp" "$bin" --data "$data" --keys "$work/keys" \
        --part "$part" --scale "$scale" >"$work/out" 2>&1 &
      show=$!
      sleep 3
      s0=$(cpu $show) x0=$(cpu $xvfb) t0=$(date +%s.%N)
      sleep "$secs"
      s1=$(cpu $show) x1=$(cpu $xvfb) t1=$(date +%s.%N)
      kill -TERM $show
      wait $show 2>/dev/null || true
      show=
      read -r sp xp < <(awk -v s="$((s1 - s0))" -v x="$((x1 - x0))" -v a="$t0" -v b="$t1" -v k="$tick" \
        'BEGIN { d = b - a; printf "%.2f %.2f\n", 100 * s / k / d, 100 * x / k / d }')
      printf '%-12s %-12s %3s %8s %8s %8.2f\n' "$config" "$part" "$run" "$sp" "$xp" "$(echo "$sp + $xp" | bc)"
      echo "$config $part $sp $xp" >>"$work/results"
    done
  done
  stop_x
done

echo
echo "medians over parts and runs (per cent of one core):"
printf '%-12s %8s %8s\n' config show% xvfb%
for config in $configs; do
  awk -v c="$config" '$1 == c { print $3 }' "$work/results" | sort -g >"$work/s"
  awk -v c="$config" '$1 == c { print $4 }' "$work/results" | sort -g >"$work/x"
  med() { awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }' "$1"; }
  printf '%-12s %8s %8s\n' "$config" "$(med "$work/s")" "$(med "$work/x")"
done
