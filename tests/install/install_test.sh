#!/usr/bin/env bash
# The installed program and the Debian package, each checked as a user
# gets it: the essential files in their places, and the show run from a
# directory of its own, without --data, with the golden show's frames.
#
#   install_test.sh prefix  BUILD_DIR SOURCE_DIR   cmake --install into a fresh prefix
#   install_test.sh package BUILD_DIR SOURCE_DIR   cpack -G DEB, the contents and control
#                                                  fields, lintian, the show from the
#                                                  unpacked package
set -euo pipefail
mode=$1 build=$(cd "$2" && pwd) src=$(cd "$3" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quillon-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# Paths below the prefix that every install holds (BIN: where the programs go).
essential() {
  local bin=$1
  printf '%s\n' "$bin/quillon" "$bin/quillon-unpak" \
    share/quillon/quillon.pak share/quillon/fiction.dmf share/quillon/font24.dat share/quillon/setup.pcx \
    share/man/man6/quillon.6.gz share/man/man1/quillon-unpak.1.gz \
    share/applications/quillon.desktop \
    share/icons/hicolor/48x48/apps/quillon.png share/icons/hicolor/256x256/apps/quillon.png \
    share/doc/quillon/README.md share/doc/quillon/copyright share/doc/quillon/changelog.gz
}

# Runs PROGRAM headless from an empty directory and compares every
# presentation's step, frame and hash with the golden show.
show_matches_golden() {
  local program=$1 run=$work/run-$2
  mkdir -p "$run/temp"
  if ! (cd "$run" && TEMP="$run/temp" "$program" --headless --trace t.jsonl >out.txt 2>err.txt); then
    fail "$program --headless ended with $?: $(cat "$run/err.txt")"
    return
  fi
  sed -n 's/^{"n":\([0-9]*\),"part":"\([^"]*\)","frame":\([0-9]*\),.*"hash":"\([0-9a-f]*\)"}$/\1 \2 \3 \4/p' \
    "$run/t.jsonl" >"$run/frames"
  grep '^[0-9]' "$src/tests/golden/show.golden" >"$run/golden"
  if ! cmp -s "$run/frames" "$run/golden"; then
    fail "$program: frames differ from the golden show ($(wc -l <"$run/frames") presentations):"
    diff "$run/golden" "$run/frames" | head -5
  fi
  [ -z "$(ls -A "$run/temp")" ] || fail "$program left files in TEMP: $(ls "$run/temp")"
}

case $mode in
prefix)
  cmake --install "$build" --prefix "$work/p" >/dev/null
  while read -r f; do [ -f "$work/p/$f" ] || fail "not installed: $f"; done < <(essential bin)
  show_matches_golden "$work/p/bin/quillon" prefix
  # The archive tool speaks under the name it is installed as.
  usage=$("$work/p/bin/quillon-unpak" 2>&1 || true)
  [ "${usage%% ARCHIVE*}" = "usage: quillon-unpak" ] || fail "quillon-unpak's usage: $usage"
  ;;
package)
  for p in cpack dpkg-deb dpkg-shlibdeps lintian; do
    command -v "$p" >/dev/null || { echo "FAIL: $p is not installed (tools/install-deps.sh test)"; exit 1; }
  done
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >cpack.log 2>&1) ||
    { cat "$work/cpack.log"; fail "cpack failed"; exit 1; }
  version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
  deb=$work/deb/quillon_${version}_amd64.deb
  [ -f "$deb" ] || { fail "no $deb: $(ls "$work/deb")"; exit 1; }
  dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./usr/||' >"$work/contents"
  while read -r f; do grep -qxF "$f" "$work/contents" || fail "not in the package: usr/$f"; done < <(essential games)
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = quillon ] || fail "Package: $(field Package)"
  [ "$(field Section)" = games ] || fail "Section: $(field Section)"
  for lib in libsdl2-2.0-0 libopenmpt0 libpng16-16 libc6; do
    field Depends | tr ',' '\n' | grep -q "^ *$lib " || fail "Depends lacks $lib: $(field Depends)"
  done
  [ "$(field Recommends)" = ffmpeg ] || fail "Recommends: $(field Recommends)"
  lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 || { cat "$work/lintian.txt"; fail "lintian reports errors"; }
  dpkg-deb -x "$deb" "$work/root"
  show_matches_golden "$work/root/usr/games/quillon" package
  ;;
*)
  echo "usage: install_test.sh prefix|package BUILD_DIR SOURCE_DIR" >&2
  exit 2
  ;;
esac
[ "$fails" -eq 0 ] || exit 1
echo "ok"
