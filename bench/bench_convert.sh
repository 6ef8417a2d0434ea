#!/usr/bin/env bash
# Converting the 200,000-row file into SQLite: `qrnl convert` against what mdbtools users do,
# `mdb-schema FILE sqlite | sqlite3` then `mdb-export -I sqlite FILE Orders | sqlite3` (inside one
# transaction, as sqlite3 would otherwise commit every row). Best of 3 runs by CPU time (user +
# system of the whole pipeline), with its wall time, and the peak memory of our convert.
set -euo pipefail
source "$(dirname "$0")/big_file_prelude.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

best() {  # prints the best "cpu_seconds wall_seconds peak_kb" of three runs of the shell command $1
  local best_cpu="" line u s e m cpu
  for _ in 1 2 3; do
    rm -f "$work/out.sqlite"
    line=$( { /usr/bin/time -f "%U %S %e %M" bash -c "$1" > /dev/null; } 2>&1 | tail -1 )
    read -r u s e m <<< "$line"
    cpu=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.2f", u + s }')
    if [ -z "$best_cpu" ] || awk -v a="$cpu" -v b="$best_cpu" 'BEGIN { exit !(a < b) }'; then
      best_cpu=$cpu; best_wall=$e; best_mem=$m
    fi
  done
  echo "$best_cpu $best_wall $best_mem"
}

read -r ours_cpu ours_wall ours_mem <<< "$(best "'$qrnl' convert '$file' '$work/out.sqlite'")"
echo "qrnl convert:                   cpu ${ours_cpu}s  wall ${ours_wall}s  peak ${ours_mem} KB"
if command -v mdb-export > /dev/null && command -v sqlite3 > /dev/null; then
  read -r ref_cpu ref_wall _ <<< "$(best "{ mdb-schema '$file' sqlite; echo 'BEGIN;'; mdb-export -I sqlite '$file' Orders; echo 'COMMIT;'; } | sqlite3 '$work/out.sqlite'")"
  echo "mdb-schema + mdb-export | sqlite3: cpu ${ref_cpu}s  wall ${ref_wall}s"
  awk -v a="$ref_cpu" -v b="$ours_cpu" 'BEGIN { if (b > 0) printf "speed-up (cpu): %.1fx\n", a / b }'
else
  echo "mdbtools or sqlite3 not installed: no reference time"
fi
