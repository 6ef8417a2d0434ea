#!/usr/bin/env bash
# The file output screen's CSV export of the 200,000-row Orders table against mdb-export, and the
# import screen's import of 100,000 CSV lines into it against sqlite3's .import; each at two sizes,
# so the peak memory shows whether it grows with the rows. Works on copies.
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

for order in key unordered; do
  "$bench" export "$work/big.mdb" "$work/orders20k.csv" 20000 "$order"
  "$bench" export "$work/big.mdb" "$work/orders.csv" all "$order"
done
if command -v mdb-export > /dev/null; then
  start=$(date +%s.%N)
  mdb-export -H -d , -q '"' "$work/big.mdb" Orders > "$work/mdb-export.csv"
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "mdb-export Orders (CSV): %.2f s\n", b - a }'
fi

# 10,000 and 100,000 lines of the exported rows: those whose texts hold no comma or line break
# (the import splits at every comma), under new order numbers.
python3 - "$work" <<'PY'
import csv, io, sys
work = sys.argv[1]
text = open(f"{work}/orders.csv", "rb").read().decode("cp932")
records = list(csv.reader(io.StringIO(text, newline="")))[1:]
plain = [r for r in records if not any(c in f for f in r for c in ',"\r\n')]
for n, name in ((10000, "in10k.csv"), (100000, "in100k.csv")):
    with open(f"{work}/{name}", "wb") as out:
        for i, r in enumerate(plain[:n]):
            fields = [str(1000000 + i)] + r[1:]
            # Empty memo and note fields stay empty (NULL); every other value is quoted as the export writes it.
            out.write((",".join('"%s"' % f if f else "" for f in fields) + "\r\n").encode("cp932"))
PY
cp "$data" "$work/import10k.mdb"; chmod u+w "$work/import10k.mdb"
"$bench" import "$work/import10k.mdb" "$work/in10k.csv"
cp "$data" "$work/import100k.mdb"; chmod u+w "$work/import100k.mdb"
"$bench" import "$work/import100k.mdb" "$work/in100k.csv"
if command -v sqlite3 > /dev/null; then
  start=$(date +%s.%N)
  sqlite3 "$work/import.sqlite" <<SQL
CREATE TABLE Orders (OrderID int PRIMARY KEY, CustomerCode text, OrderDate text, Amount real, Qty int, Price real, Shipped text, Note text, Memo text);
.mode csv
.import $work/in100k.csv Orders
SQL
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "sqlite3 .import (100,000 lines): %.2f s\n", b - a }'
fi
"$build/src/qrnl" check "$work/import100k.mdb" > /dev/null && echo "qrnl check after the import: OK"
