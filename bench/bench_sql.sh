#!/usr/bin/env bash
# Times `qrnl sql` over the 200,000-row test file, with the peak memory of each run. A plain
# count over every row is the baseline the filter, grouping, DISTINCT and sort runs compare with;
# the seeks should cost next to nothing against it (bench_lookup.sh counts their pages).
set -euo pipefail
build="${1:?build folder}"
qrnl="$build/src/qrnl"
data="${QRNL_TESTDATA:-$(cd "$(dirname "$0")/../.." && pwd)/shared/testdata}/mdb/big/big_orders_200k.mdb"
if [ ! -f "$data" ]; then
  echo "skipped: $data not found"
  exit 0
fi
run() {
  local label="$1" sql="$2"
  /usr/bin/time -f "%e s  %M KB  $label" "$qrnl" sql "$data" "$sql" > /dev/null
}
run "baseline: count every row" "SELECT Count(*) FROM Orders WHERE Qty + 0 = Qty"
run "scan all rows to CSV" "SELECT * FROM Orders"
run "seek one key" "SELECT * FROM Orders WHERE OrderID = 123456"
run "seek a key range" "SELECT Count(*) FROM Orders WHERE OrderID BETWEEN 1000 AND 2000"
run "filter without index" "SELECT Count(*) FROM Orders WHERE Qty > 5 AND Shipped = True"
run "group by text key" "SELECT CustomerCode, Count(*), Sum(Amount) FROM Orders GROUP BY CustomerCode"
run "hash join on key" "SELECT Count(*) FROM Orders a INNER JOIN Orders b ON a.OrderID = b.OrderID + 1"
run "group by order (one group per row)" "SELECT OrderID, Count(*) FROM Orders GROUP BY OrderID"
run "distinct code and quantity" "SELECT DISTINCT CustomerCode, Qty FROM Orders"
run "sort by date" "SELECT TOP 10 OrderID, OrderDate FROM Orders ORDER BY OrderDate DESC, OrderID"
run "sort every row to CSV" "SELECT * FROM Orders ORDER BY Note, OrderID"
