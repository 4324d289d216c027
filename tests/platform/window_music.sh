#!/usr/bin/env bash
# The seek keys and the music in step with the picture in a real SDL window
# on Xvfb with SDL's silent audio device: pauses, 30 frame steps and seeks
# back and forward, typed through XTEST with xdotool; a probe preloaded into
# the program notes libopenmpt's position at every presentation. Every frame
# is the golden show's, each key seeks where it should (a seek while paused
# stays paused on its frame). After each
# resume and each landing the music is where a whole show's is at that
# presentation (its time at 30 frames a second), up to one audio buffer of
# 1024 frames at 48 kHz ahead (the sound the device has taken).
set -euo pipefail
bin=$1 data=$2 probe=$3 golden=$4
[ -f "$data/quillon.pak" ] || { echo "no data built"; exit 1; }
. "$(dirname "$0")/../support/xvfb.sh"
export TEMP=$work/temp SDL_AUDIODRIVER=dummy
mkdir -p "$TEMP"
cd "$work"
fail() { echo "FAIL: $*"; tail -n 20 err 2>/dev/null; exit 1; }
presents() { wc -l <music; }
key() { xdotool windowfocus --sync "$win" 2>/dev/null || true; xdotool key --clearmodifiers "$@"; }
until_ok() {
  for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
  return 1
}
more_than() { [ "$(presents)" -gt "$1" ]; }

QUILLON_MUSIC_PROBE_OUT=$work/music LD_PRELOAD=$probe \
  "$bin" --data "$data" --start 01:00 --trace t.jsonl >out 2>err &
show=$!
win=$(xdotool search --sync --name '^Quillon' | head -n1)
# On the setup screen the arrows are its own: the port's row, one step on.
until_ok grep -q '"part":"setup"' t.jsonl 2>/dev/null || sleep 1
sleep 0.5
for k in Down Right Return; do
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool keydown "$k"; sleep 0.1; xdotool keyup "$k"; sleep 0.2
done
until_ok more_than 30 || fail "the show does not present"
# The caption kept on, then hidden (O twice, drawn by the presentations):
# its redraws while paused would be presentations to the probe.
key o o
for hold in 0.7 0.3 1.1 0.5 0.9; do
  key space; sleep "$hold"; key space; sleep 0.4
done
key space
for _ in $(seq 30); do key period; sleep 0.05; done
sleep 0.3
key space; sleep 0.8
key Left; sleep 0.8
key Right Right; sleep 0.8
key Down; sleep 0.8
key space; key Right; sleep 0.5; key space; sleep 0.8
key Next; sleep 0.8
key Prior; sleep 0.8
key Home; sleep 0.8
key q
code=0
wait $show || code=$?
[ $code -eq 0 ] || fail "exit code $code after Q"
/usr/bin/python3 - t.jsonl music "$golden" <<'PY'
import json, sys
trace, music, golden = sys.argv[1:4]
# The whole show's time at each presentation, at 30 frames a second: the
# music starts right after presentation 1; a presentation comes one period
# after the one before, or at the end of a wait.
seconds, periods, wait_ms, after_wait = {}, 0, 0, False
for l in open(golden):
    f = l.split()
    if not f: continue
    if f[0] == "delay":
        wait_ms += int(f[1]); after_wait = True
    elif f[0].isdigit():
        n = int(f[0])
        if n > 1 and not after_wait: periods += 1
        after_wait = False
        seconds[n] = 0.0 if n == 1 else wait_ms / 1000 + periods / 30
hashes, firsts = {}, set()
for l in open(golden):
    f = l.split()
    if f and f[0].isdigit():
        hashes[int(f[0])] = f[3]
        if f[2] == "0": firsts.add(int(f[0]))
# The setup screen's own presentations, while it waited for the keys, come
# first: the show's numbers are the whole show's moved on by their count.
lines = [json.loads(l) for l in open(trace)]
setup = sum(1 for o in lines if o.get("part") == "setup" and "hash" in o)
frames, seeks, marks, moves, bad = [], 0, set(), [], []
for o in lines:
    if o.get("ev") == "seek":
        seeks += 1
        marks.add(len(frames))
        moves.append((o["from"] - setup, o["to"] - setup))
    elif "hash" in o and o["part"] != "setup":
        frames.append(o["n"] - setup)
        if hashes[o["n"] - setup] != o["hash"]: bad.append(o["n"])
assert not bad, f"frames differ from the golden show: {bad[:5]}"
# Down and Right reached the setup screen: the port it shows changed.
shown = {o["hash"] for o in lines if o.get("part") == "setup" and "hash" in o}
assert len(shown) >= 2, "the setup screen did not take its arrows"
# Left, Right Right (one seek of 10 s, or two of 5), Down, paused Right,
# Page Down, Page Up, Home.
print("seeks:", moves)
assert moves[0][1] == moves[0][0] - 150, "Left"
steps = [to - fr for fr, to in moves]
rights = 2 if steps[1] == 300 else 3
assert sum(steps[1:rights]) == 300 and steps[rights] == -1800, "Right Right, Down"
assert steps[rights + 1] == 150, "Right while paused"
assert moves[rights + 2][1] in firsts and moves[rights + 3][1] in firsts, "Page Down, Page Up"
assert moves[rights + 3][1] < moves[rights + 2][1], "Page Up"
assert moves[-1][1] == 1, "Home"
probe = [tuple(map(float, x.split())) for x in open(music)]
assert len(probe) >= len(frames), f"{len(probe)} positions for {len(frames)} presentations"
# The setup screen is shown in the window too, untraced: the last of the
# window's presentations are the trace's.
probe = probe[len(probe) - len(frames):]
# Paused, the seek showed its frame and the show stayed paused on it.
k = frames.index(moves[rights + 1][1])
assert probe[k + 1][1] - probe[k][1] > 0.3, "the show did not stay paused after a seek"
# The music's position at each presentation against the whole show's time
# there, in stretches of steady play: a stretch ends at a seek, a pause (a
# gap between presentations) or a step (the music does not move on: '.'
# plays no music). The device reads a buffer at a time, so the position
# seen at a presentation is up to a buffer behind the last read: a
# stretch's highest is where its music is.
buffer = 1024 / 48000
stretches, run = [], []
for k, n in enumerate(frames):
    at, when = probe[k]
    still = k > 0 and at == probe[k - 1][0]
    cut = k == 0 or k in marks or when - probe[k - 1][1] > 0.1 or frames[k - 1] + 1 != n or still
    if cut and len(run) >= 5:
        stretches.append(max(run))
    if cut:
        run = []
    if at >= 0 and not still:
        run.append(at - seconds[n])
if len(run) >= 5:
    stretches.append(max(run))
print(f"{len(frames)} presentations, {seeks} seeks, {len(stretches)} stretches; the music's position less the "
      f"picture's time: " + " ".join(f"{1000 * d:.0f}" for d in stretches) + " ms")
assert seeks >= 7, f"only {seeks} seeks"
assert len(stretches) >= 10, f"only {len(stretches)} stretches of play"
# Every stretch has the music where the whole show's is: rendered ahead of
# the picture by up to the buffer the device reads, give or take 20 ms of a
# frame's lateness on a busy machine (a pause used to leave the music 74 ms
# behind, and 30 steps more than a second).
late = 0.020
bad = [d for d in stretches if d < -late or d > buffer + late]
assert not bad, "the music is off the picture: " + " ".join(f"{1000 * d:.0f}" for d in bad) + " ms"
PY
echo "music in step test passed"
