#!/usr/bin/env bash
# Installs the Debian packages the project needs, when they are missing.
# Usage: tools/install-deps.sh [run|test|fuzz]
set -euo pipefail
need=(cmake g++ make pkg-config libsdl2-dev libopenmpt-dev arj ffmpeg)
if [ "${1:-run}" = test ]; then
  need+=(googletest libgtest-dev python3 python3-pil imagemagick 7zip xvfb xauth xdotool)
fi
if [ "${1:-run}" = fuzz ]; then
  need+=(clang-14 libclang-rt-14-dev python3 googletest libgtest-dev)
fi
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
