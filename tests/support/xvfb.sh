# Sourced by the window tests: a private Xvfb server on a free display,
# DISPLAY set to it, and a work folder; both are gone when the script ends.
work=$(mktemp -d)
xvfb=
trap '[ -z "$xvfb" ] || kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")
# A home of the test's own: the settings file and the screenshots of a run
# in a window go there, never into the user's.
export HOME=$work/home
unset XDG_CONFIG_HOME
mkdir -p "$HOME"
