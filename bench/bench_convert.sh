#!/usr/bin/env bash
# Converting the 200,000-row file into SQLite: `qrnl convert` against what mdbtools users do,
# `mdb-schema FILE sqlite | sqlite3` then `mdb-export -I sqlite FILE Orders | sqlite3` (inside one
# transaction, as sqlite3 would otherwise commit every row). Wall time, as these are pipelines,
# best of 3, and the peak memory of our convert.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?build folder}"
testdata="${QRNL_TESTDATA:-$here/../../shared/testdata}"
file="$testdata/mdb/big/big_orders_200k.mdb"
qrnl="$build/src/qrnl"
if [ ! -f "$file" ]; then echo "bench_convert: skipped, $file not found"; exit 0; fi
if [ ! -x "$qrnl" ]; then echo "bench_convert: skipped, $qrnl not built"; exit 0; fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

best_wall() {  # prints the best wall seconds of three runs of the shell command $1
  local best="" t
  for _ in 1 2 3; do
    rm -f "$work/out.sqlite"
    local start end
    start=$(date +%s.%N)
    bash -c "$1" > /dev/null
    end=$(date +%s.%N)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}

ours=$(best_wall "'$qrnl' convert '$file' '$work/out.sqlite'")
peak=$( { /usr/bin/time -f "%M" "$qrnl" convert "$file" "$work/peak.sqlite" --force > /dev/null; } 2>&1 | tail -1 )
rows=$(sqlite3 "$work/peak.sqlite" 'SELECT count(*) FROM Orders')
echo "qrnl convert:               wall ${ours}s  peak ${peak} KB  (${rows} rows)"
if command -v mdb-export > /dev/null && command -v sqlite3 > /dev/null; then
  theirs=$(best_wall "{ mdb-schema '$file' sqlite; echo 'BEGIN;'; mdb-export -I sqlite '$file' Orders; echo 'COMMIT;'; } | sqlite3 '$work/out.sqlite'")
  echo "mdb-schema+mdb-export|sqlite3: wall ${theirs}s"
  awk -v a="$theirs" -v b="$ours" 'BEGIN { if (b > 0) printf "speed-up (wall): %.1fx\n", a / b }'
else
  echo "mdbtools or sqlite3 not installed: no reference time"
fi
