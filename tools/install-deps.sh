#!/usr/bin/env bash
# Installs the Debian packages the project needs, when they are missing.
# Usage: tools/install-deps.sh [run|test|fuzz|web]
set -euo pipefail
need=(cmake g++ make pkg-config libsdl2-dev libopenmpt-dev arj ffmpeg)
if [ "${1:-run}" = test ]; then
  need+=(googletest libgtest-dev python3 python3-pil imagemagick 7zip xvfb xauth)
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
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if [ "${1:-run}" = web ] &&
  ! grep -qsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; then
  # The web build compiles Debian's own sources of SDL2 and libopenmpt:
  # a deb-src entry for every Debian archive the machine installs from.
  echo "Adding deb-src entries for the Debian archives"
  cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
    awk 'BEGIN { RS = ""; ORS = "\n\n" } /URIs:[^\n]*debian/ { sub(/Types: deb/, "Types: deb-src"); print }' |
    $SUDO tee /etc/apt/sources.list.d/quillon-deb-src.sources >/dev/null
  grep -hE '^deb .*debian' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | sed 's/^deb /deb-src /' |
    $SUDO tee /etc/apt/sources.list.d/quillon-deb-src.list >/dev/null
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
fi
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
