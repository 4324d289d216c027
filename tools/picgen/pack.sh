#!/bin/sh
# Packs the show's data archive DATADIR/quillon.pak with Debian's arj, one
# call per method so the archive holds members of every kind the reader
# decodes: stored, methods 1 to 4, and a mesh in text mode. The members are
# packed from copies in STAGEDIR that carry a fixed date, so the archive is
# the same from build to build and the files in DATADIR keep their own
# times (the build compares those).
#   pack.sh DATADIR STAGEDIR [ARJSETTLE]
set -eu
data=$(cd "$1" && pwd)
stage=$2
settle=${3:-}
rm -rf "$stage"
mkdir -p "$stage"
cd "$stage"
add() {
  method=$1
  shift
  files=""
  for f in "$@"; do
    if [ -e "$data/$f" ]; then
      cp "$data/$f" "$f"
      touch -d '1996-05-17 20:00:00' "$f"
      files="$files $f"
    else
      echo "pack.sh: $f missing, not packed" >&2
    fi
  done
  [ -n "$files" ] || return 0
  # -y answers every question and stdin from /dev/null keeps arj from
  # waiting; -e stores bare names; -j$ leaves out the access and creation
  # times, which touch cannot fix.
  arj a -y -e -j\$ $method quillon.pak $files </dev/null >arj.log 2>&1 || { cat arj.log >&2; exit 1; }
}
add -m0 bump.pcx
add -m1 screen1.pcx screen2.pcx screen3.pcx screen4.pcx screen5.pcx
add -m2 title.pcx test.pcx
add -m3 tex.pcx tex1.pcx tex2.pcx tex3.pcx
add -m4 test1.pcx zorbel.1 zorbel.2 zorbel.3 zorbel.4 zorbel.5 zorbel.6 zorbel.7 zorbel.8
add "-m1 -t1" zorbel.9
# The archive's own time stamps are set to a fixed date as well.
[ -z "$settle" ] || "$settle" quillon.pak
mv quillon.pak "$data/quillon.pak"
cd "$data"
rm -rf "$stage"
