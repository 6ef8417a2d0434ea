#!/usr/bin/env bash
# Import speed: `qrnl import` of the 200,000-row Orders table's CSV export into an empty copy of
# the table (its primary key and index included, the whole file one transaction), against
# SQLite's `.import` of the same CSV into a table of the same shape with the same two indexes
# (one transaction too). Best of 3 runs each, CPU time = user + system; our peak memory.
set -euo pipefail
source "$(dirname "$0")/big_file_prelude.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$qrnl" export "$file" Orders > "$work/orders.csv"
rows=$("$qrnl" sql "$file" "SELECT Count(*) FROM Orders" | tail -1 | tr -d "\r")
design="$("$qrnl" schema "$file" --dialect access --no-relations)"

fresh_mdb() {  # an empty database holding an empty Orders of the original's design
  rm -f "$work/target.mdb"
  "$qrnl" create "$work/target.mdb" --format jet4 > /dev/null
  local statement
  while IFS= read -r -d ';' statement; do
    statement="$(printf '%s' "$statement" | sed '/^$/d')"
    [ -n "$statement" ] && "$qrnl" sql "$work/target.mdb" "$statement" > /dev/null
  done <<< "$design"
}

fresh_sqlite() {
  rm -f "$work/target.sqlite"
  sqlite3 "$work/target.sqlite" "CREATE TABLE Orders (OrderID INTEGER PRIMARY KEY, CustomerCode TEXT,
    OrderDate TEXT, Amount NUMERIC, Qty INTEGER, Price REAL, Shipped INTEGER, Note TEXT, Memo TEXT);
    CREATE INDEX CustomerCode ON Orders (CustomerCode);"
}

best() {  # prepare-function, then the command; prints the best "cpu wall peak_kb" of three runs
  local prepare="$1" best_cpu="" line
  shift
  for _ in 1 2 3; do
    "$prepare"
    line=$( { /usr/bin/time -f "%U %S %e %M" "$@" > /dev/null; } 2>&1 | tail -1 )
    read -r u s e m <<< "$line"
    cpu=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.3f", u + s }')
    if [ -z "$best_cpu" ] || awk -v a="$cpu" -v b="$best_cpu" 'BEGIN { exit !(a < b) }'; then
      best_cpu=$cpu; best_wall=$e; best_mem=$m
    fi
  done
  echo "$best_cpu $best_wall $best_mem"
}

read -r ours_cpu ours_wall ours_mem <<< "$(best fresh_mdb "$qrnl" import "$work/target.mdb" Orders "$work/orders.csv")"
echo "qrnl import Orders ($rows rows):   cpu ${ours_cpu}s  wall ${ours_wall}s  peak ${ours_mem} KB"
"$qrnl" check "$work/target.mdb" > /dev/null || echo "bench_import: qrnl check found faults in the imported file"
if command -v sqlite3 > /dev/null; then
  read -r ref_cpu ref_wall ref_mem <<< "$(best fresh_sqlite sqlite3 "$work/target.sqlite" \
    ".import --csv --skip 1 $work/orders.csv Orders")"
  echo "sqlite3 .import Orders ($rows rows): cpu ${ref_cpu}s  wall ${ref_wall}s  peak ${ref_mem} KB"
  awk -v a="$ref_cpu" -v b="$ours_cpu" 'BEGIN { if (a > 0) printf "qrnl / sqlite3 (cpu): %.2fx\n", b / a }'
else
  echo "sqlite3 not installed: no reference time"
fi
