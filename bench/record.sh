#!/usr/bin/env bash
# Times --record of the whole show on three cores (taskset -c 0-2): RUNS
# recordings at scale 1 into each container asked for (wall time, min and
# median, CPU time, and the file's size), then one at --record-scale 4 into
# .mp4 with the show's own share of the run's CPU time (the show's process
# against itself and every ffmpeg it started: the show's own time is read
# from /proc just before it ends, the whole from the children's rusage).
# Usage: bench/record.sh [--quick] [RUNS [CONTAINER...]]   (default: 3 mp4;
# --quick leaves the scale-4 run out), e.g. bench/record.sh 5 mp4 mkv webm
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scale4=1
if [ "${1:-}" = --quick ]; then scale4=0; shift; fi
runs=${1:-3}
shift || true
containers=("$@")
[ "${#containers[@]}" -gt 0 ] || containers=(mp4)
[ -x build/quillon ] || { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null && cmake --build build -j4 >/dev/null; }
work=$(mktemp -d "${TMPDIR:-/tmp}/record-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 - "$root" "$work" "$scale4" "$runs" "${containers[@]}" <<'PY'
import os, statistics, subprocess, sys, time
root, work, scale4, runs, containers = sys.argv[1], sys.argv[2], sys.argv[3] == "1", int(sys.argv[4]), sys.argv[5:]

def record(name, scale):
    out = os.path.join(work, name)
    temp = os.path.join(work, "temp")
    os.makedirs(temp, exist_ok=True)
    cmd = ["taskset", "-c", "0-2", os.path.join(root, "build/quillon"), "--data", os.path.join(root, "build/data"),
           "--record", out, "--record-scale", str(scale)]
    start = time.monotonic()
    p = subprocess.Popen(cmd, env=dict(os.environ, TEMP=temp), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    own = 0.0
    tick = os.sysconf("SC_CLK_TCK")
    while p.poll() is None:  # the show's own user + system time, until it ends
        try:
            with open("/proc/%d/stat" % p.pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            own = (int(fields[11]) + int(fields[12])) / tick
        except (OSError, IndexError, ValueError):
            pass
        time.sleep(0.05)
    wall = time.monotonic() - start
    err = p.stderr.read().decode()
    if p.returncode != 0:
        sys.exit("record.sh: the recording failed:\n" + err)
    size = os.path.getsize(out)
    os.remove(out)
    return wall, own, size

def whole(scale, name):
    # The show and every ffmpeg it started: taskset's children's rusage.
    before = os.times()
    wall, own, size = record(name, scale)
    after = os.times()
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    return wall, own, cpu, size

load = os.getloadavg()[0]
print("whole show, taskset -c 0-2, %d runs each (load average %.1f at start on %d cores; the machine is shared)"
      % (runs, load, os.cpu_count()))
for c in containers:
    walls, cpus, owns, size = [], [], [], 0
    for i in range(runs):
        wall, own, cpu, size = whole(1, "show." + c)
        walls.append(wall), cpus.append(cpu), owns.append(own)
    print("  .%-4s scale 1: wall min %.2f s, median %.2f s; CPU median %.1f s (the show's own %.1f s); %.1f MB"
          % (c, min(walls), statistics.median(walls), statistics.median(cpus), statistics.median(owns), size / 1e6))
if scale4:
    wall, own, cpu, size = whole(4, "show4.mp4")
    print("  .mp4  scale 4: wall %.1f s; CPU %.1f s, of it the show's own %.1f s (%.1f %%); %.1f MB"
          % (wall, cpu, own, 100 * own / cpu, size / 1e6))
PY
