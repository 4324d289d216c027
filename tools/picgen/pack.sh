#!/bin/sh
# Packs the show's data archive quillon.pak in DATADIR with Debian's arj,
# one call per method so the archive holds members of every kind the reader
# decodes: stored, methods 1 to 4, and a mesh in text mode.
#   pack.sh DATADIR [ARJSETTLE]
set -eu
settle=${2:-}
cd "$1"
rm -f quillon.pak
# A fixed modification time keeps the members' headers the same from build
# to build.
for f in *.pcx zorbel.[1-9]; do
  [ -e "$f" ] && touch -d '1996-05-17 20:00:00' "$f"
done
add() {
  method=$1
  shift
  files=""
  for f in "$@"; do
    if [ -e "$f" ]; then files="$files $f"; else echo "pack.sh: $f missing, not packed" >&2; fi
  done
  [ -n "$files" ] || return 0
  # -y answers every question and stdin from /dev/null keeps arj from
  # waiting; -e stores bare names; -j$ leaves out the access and creation
  # times, which touch cannot fix.
  arj a -y -e -j\$ $method quillon.pak $files </dev/null >arj.log 2>&1 || { cat arj.log >&2; rm -f quillon.pak; exit 1; }
}
add -m0 bump.pcx
add -m1 screen1.pcx screen2.pcx screen3.pcx screen4.pcx screen5.pcx
add -m2 title.pcx test.pcx
add -m3 tex.pcx tex1.pcx tex2.pcx tex3.pcx
add -m4 test1.pcx zorbel.1 zorbel.2 zorbel.3 zorbel.4 zorbel.5 zorbel.6 zorbel.7 zorbel.8
add "-m1 -t1" zorbel.9
rm -f arj.log
# The archive's own time stamps are set to a fixed date as well.
[ -z "$settle" ] || "$settle" quillon.pak
