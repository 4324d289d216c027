#!/bin/sh
# Regenerates tests/golden/show.golden from a build: one headless run of the
# whole show, its trace boiled down to one line per presentation
# ("n step frame hash") and one per event that shapes the run ("delay MS",
# "part STEP PRESENTS", "exit CODE").
#
#   tests/golden/update.sh [BUILD_DIR]     (default: build)
#
# The golden file changes only on purpose: commit it on its own and say
# which frames change and why.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quillon-golden-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/temp"
TEMP="$work/temp" "$build/quillon" --headless --data "$build/data" --trace "$work/t.jsonl" >"$work/out.txt" 2>&1 || {
  echo "update.sh: the show failed:" >&2
  cat "$work/out.txt" >&2
  exit 1
}
{
  echo "# Quillon golden show: n step frame hash; delay MS; part STEP PRESENTS; exit CODE"
  sed -n \
    -e 's/^{"n":\([0-9]*\),"part":"\([^"]*\)","frame":\([0-9]*\),.*"hash":"\([0-9a-f]*\)"}$/\1 \2 \3 \4/p' \
    -e 's/^{"ev":"delay","ms":\([0-9]*\)}$/delay \1/p' \
    -e 's/^{"ev":"part","part":"\([^"]*\)","presents":\([0-9]*\)}$/part \1 \2/p' \
    -e 's/^{"ev":"exit","code":\(-*[0-9]*\)}$/exit \1/p' \
    "$work/t.jsonl"
} >"$here/show.golden.new"
mv "$here/show.golden.new" "$here/show.golden"
echo "update.sh: $(grep -c '^[0-9]' "$here/show.golden") presentations written to tests/golden/show.golden"
