#!/usr/bin/env bash
# The file output screen's CSV export of the 200,000-row Orders table against mdb-export, and the
# import screen's import of 100,000 CSV lines against sqlite3's .import; each run twice at two
# sizes, so the peak memory shows whether it grows with the rows. Works on copies.
set -euo pipefail
build="${1:?build folder}"
here="$(cd "$(dirname "$0")" && pwd)"
data="${QRNL_TESTDATA:-$here/../../shared/testdata}/mdb/big/big_orders_200k.mdb"
bench="$build/bench/bench_output"
if [ ! -x "$bench" ]; then echo "bench_output: skipped, not built (the desktop app is off in this build)"; exit 0; fi
if [ ! -f "$data" ]; then echo "bench_output: skipped, $data not found (set QRNL_TESTDATA)"; exit 0; fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$data" "$work/big.mdb"

"$bench" export "$work/big.mdb" "$work/orders20k.csv" 20000
"$bench" export "$work/big.mdb" "$work/orders.csv"
if command -v mdb-export > /dev/null; then
  start=$(date +%s.%N)
  mdb-export -H -d , -q '"' "$work/big.mdb" Orders > "$work/mdb-export.csv"
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "mdb-export Orders (CSV): %.2f s\n", b - a }'
fi

# 10,000 and 100,000 lines of the exported rows, without the memo column the import table leaves out.
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
rows = open(f"{work}/orders.csv", "rb").read().split(b"\r\n")[1:]
for n, name in ((10000, "in10k.csv"), (100000, "in100k.csv")):
    with open(f"{work}/{name}", "wb") as out:
        for line in rows[:n]:
            out.write(line.rsplit(b",", 1)[0] + b"\r\n")
PY
cp "$data" "$work/import10k.mdb"
"$bench" import "$work/import10k.mdb" "$work/in10k.csv"
cp "$data" "$work/import100k.mdb"
"$bench" import "$work/import100k.mdb" "$work/in100k.csv"
if command -v sqlite3 > /dev/null; then
  start=$(date +%s.%N)
  sqlite3 "$work/import.sqlite" <<SQL
CREATE TABLE ImportBench (OrderID int, CustomerCode text, OrderDate text, Amount real, Qty int, Price real, Shipped int, Note text);
.mode csv
.import $work/in100k.csv ImportBench
SQL
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "sqlite3 .import (100,000 lines): %.2f s\n", b - a }'
fi
"$build/src/qrnl" check "$work/import100k.mdb" > /dev/null && echo "qrnl check after the import: OK"
