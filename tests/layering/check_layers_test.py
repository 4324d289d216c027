#!/usr/bin/env python3
"""The layering check against trees whose faults are known: it must report
each fault once, and nothing that the rules allow."""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_layers.py")


def run(rules, root):
    p = subprocess.run([sys.executable, CHECK, rules, root], capture_output=True, text=True)
    return p.returncode, p.stdout.splitlines()


def main():
    with tempfile.TemporaryDirectory() as tmp:
        cyclic = os.path.join(tmp, "rules.md")
        with open(cyclic, "w") as f:
            f.write("<!-- layers begin -->\n- `a`: `b`\n- `b`: `c`\n- `c`: `a`\n- `d`: `e`\n<!-- layers end -->\n")
        cases = [
            # The fixture: one of each fault, beside what passes (a named
            # upward include, an include beside its file, system calls in
            # the host, words in comments and strings, the program's own
            # read() and host_close(), the algorithm std::remove).
            (os.path.join(HERE, "fixture", "rules.md"), os.path.join(HERE, "fixture"), [
                "high/top.cpp:3: <filesystem> outside the host",
                'low/angle.cpp:1: includes "high/top.h", but low may not include from high',
                'low/dots.cpp:1: includes "../high/top.h" through ..',
                'low/dots.cpp:2: includes "low/../low/base.h" through ..',
                "low/macro.cpp:4: includes through the macro HIGH",
                "low/macro.cpp:5: includes through the macro HIGH",
                "low/os.cpp:3: <unistd.h> outside the host",
                "low/os.cpp:4: <windows.h> outside the host",
                "low/os.cpp:9: SDL_Window outside the host",
                "low/os.cpp:22: getenv outside the host",
                "low/os.cpp:23: SDL_Init outside the host",
                "low/os.cpp:24: ::open outside the host",
                "low/os.cpp:30: remove outside the host",
                "low/os.cpp:31: rename outside the host",
                "low/os.cpp:32: system outside the host",
                'low/quoted.cpp:1: "SDL.h" outside the host',
                'low/up.cpp:3: includes "high/top.h", but low may not include from high',
                'mid/rel.cpp:1: includes "mid/inner/leaf.h", but mid may not include from mid/inner',
                "low/sub/deep.cpp: its folder low/sub is not in the dependency graph",
                "include cycle through low/h1.h, low/h2.h",
                "modules that include each other: low/a, low/b",
                "modules that include each other: low/h1, low/h2",
            ]),
            # Rules that contradict themselves.
            (cyclic, tmp, [
                "rules: d may include from e, which is not a listed folder",
                "rules: the allowed graph has a cycle through a, b, c",
            ]),
        ]
        failed = False
        for rules, root, want in cases:
            code, got = run(rules, root)
            if code != 1 or sorted(got) != sorted(want):
                failed = True
                print(f"{rules}: exit {code}, expected 1")
                for line in sorted(set(want) - set(got)):
                    print("  missing:    " + line)
                for line in sorted(set(got) - set(want)):
                    print("  unexpected: " + line)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
