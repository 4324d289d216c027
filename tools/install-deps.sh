#!/usr/bin/env bash
# Installs the Debian packages the project needs, when they are missing.
# Usage: tools/install-deps.sh [run|test|fuzz|web|cross|win]
#   cross: what tests/portability/check.sh builds with: clang, the aarch64
#   cross compiler and qemu-user, and Debian's arm64 SDL2 and libopenmpt
#   unpacked into QUILLON_ARM64_ROOT (default build-port/arm64-root).
#   win: what win/build and the Windows check build and run with: Debian's
#   mingw-w64 and its zlib, Wine, googletest's sources, dpkg-dev for
#   `apt-get source` of the other libraries, zip; xvfb and xdotool for the
#   window tests under Wine.
set -euo pipefail
need=(cmake g++ make pkg-config libsdl2-dev libopenmpt-dev libpng-dev arj ffmpeg)
if [ "${1:-run}" = test ]; then
  # dpkg-dev (dpkg-shlibdeps) and lintian: the Debian package and its check.
  need+=(googletest libgtest-dev python3 python3-pil imagemagick 7zip xvfb xauth xdotool openbox dpkg-dev lintian)
fi
if [ "${1:-run}" = fuzz ]; then
  need+=(clang-14 libclang-rt-14-dev python3 googletest libgtest-dev)
fi
if [ "${1:-run}" = web ]; then
  # emscripten for the wasm build, dpkg-dev for `apt-get source` of the
  # libraries it compiles, chromium and node for the browser test.
  need+=(emscripten dpkg-dev chromium python3)
  # A machine may have node and npm from elsewhere; Debian's own otherwise.
  command -v node >/dev/null || need+=(nodejs)
  command -v npm >/dev/null || need+=(npm)
fi
if [ "${1:-run}" = cross ]; then
  need+=(clang-14 g++-aarch64-linux-gnu qemu-user)
fi
if [ "${1:-run}" = win ]; then
  need+=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 wine googletest dpkg-dev zip xvfb xauth xdotool python3-pil)
fi
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if { [ "${1:-run}" = web ] || [ "${1:-run}" = win ]; } &&
  ! grep -qsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; then
  # The web and Windows builds compile Debian's own sources of SDL2 and libopenmpt:
  # a deb-src entry for every Debian archive the machine installs from.
  echo "Adding deb-src entries for the Debian archives"
  stanzas=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
    awk 'BEGIN { RS = ""; ORS = "\n\n" } /URIs:[^\n]*debian/ { sub(/Types: deb/, "Types: deb-src"); print }' || true)
  lines=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' || true)
  [ -z "$stanzas" ] || echo "$stanzas" | $SUDO tee /etc/apt/sources.list.d/quillon-deb-src.sources >/dev/null
  [ -z "$lines" ] || echo "$lines" | $SUDO tee /etc/apt/sources.list.d/quillon-deb-src.list >/dev/null
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
fi
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
[ "${1:-run}" = cross ] || exit 0

# The arm64 libraries the cross build links and qemu runs: the packages are
# only unpacked, not installed, since installing them through multiarch
# would move the host's own libraries (libc among them) to the versions of
# the arm64 packages. A private apt state keeps the host's package lists as
# they are.
root=${QUILLON_ARM64_ROOT:-$(cd "$(dirname "$0")/.." && pwd)/build-port/arm64-root}
runtime=(libsdl2-2.0-0 libopenmpt0 libpng16-16)
# Headers, link names, the pkg-config files that libopenmpt.pc requires,
# and GoogleTest for the unit tests run under qemu.
dev=(libsdl2-dev libopenmpt-dev libpng-dev zlib1g-dev libmpg123-dev libogg-dev libvorbis-dev libgtest-dev)
stamp="$root/.packages"
want="${runtime[*]} ${dev[*]}"
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && exit 0
echo "Unpacking Debian's arm64 ${runtime[*]} into $root"
apt=$(mktemp -d)
trap 'rm -rf "$apt"' EXIT
mkdir -p "$apt/state/lists/partial" "$apt/cache/archives/partial" "$apt/debs"
touch "$apt/status"
opts=(-o Dir::State="$apt/state" -o Dir::State::status="$apt/status" -o Dir::Cache="$apt/cache"
      -o APT::Architecture=arm64 -o APT::Architectures::=arm64 -o Debug::NoLocking=1)
[ "$(id -u)" -eq 0 ] && opts+=(-o APT::Sandbox::User=root)
apt-get "${opts[@]}" update -qq
# With an empty package state, the runtime packages come with every library
# they need down to libc.
apt-get "${opts[@]}" install -y -qq -d --no-install-recommends "${runtime[@]}" >/dev/null
(cd "$apt/debs" && apt-get "${opts[@]}" download "${dev[@]}" >/dev/null)
rm -rf "$root"
mkdir -p "$root"
for deb in "$apt"/cache/archives/*.deb "$apt"/debs/*.deb; do dpkg-deb -x "$deb" "$root"; done
echo "$want" >"$stamp"
