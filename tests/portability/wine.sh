# Sourced by the Windows checks: Wine with a prefix of its own (made on
# first use, kept in build-port/wine: QUILLON_WINEPREFIX), no debug output,
# no sound drivers (Wine's ALSA driver talks to standard error itself, its
# PulseAudio one makes a directory in the Linux TEMP), no
# Gecko or Mono installer.
export WINEPREFIX=${QUILLON_WINEPREFIX:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build-port/wine}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv=d"

# A Linux path as Wine's drive Z: shows it.
zpath() { local p=${1//\//\\}; echo "Z:$p"; }
# ...and back.
unzpath() { local p=${1#[Zz]:}; echo "${p//\\//}"; }

# Runs a Windows program (its Linux path, then its arguments; absolute
# Linux paths among them are given as Z: paths) with TEMP as in the
# environment: Wine sets TEMP from its prefix, so it is set inside, by cmd.
# No argument may hold blanks. WINE_PATH_FIRST, when set, is a folder put
# first on the program's PATH.
wine_run() {
  local exe=$1 a args=()
  shift
  for a in "$@"; do
    [[ $a == /* ]] && a=$(zpath "$a")
    args+=("$a")
  done
  local path=""
  [ -z "${WINE_PATH_FIRST:-}" ] || path="set PATH=$(zpath "$WINE_PATH_FIRST");%PATH%&& "
  wine cmd /c "${path}set TEMP=$(zpath "$TEMP")&& $(zpath "$exe") ${args[*]}"
}

# Makes the prefix on first use (about ten seconds), so that no check's
# time limit pays for it.
wine_ready() { wine cmd /c exit >/dev/null 2>&1; }
