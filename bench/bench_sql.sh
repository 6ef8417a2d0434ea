#!/usr/bin/env bash
# Times `qrnl sql` over the 200,000-row test file against the sqlite3 shell over a SQLite copy of
# the same rows with the same indexes, built here first, in one run. Each query runs three times
# on each side; the best elapsed time and the best CPU time (user + system) count, with the highest
# peak memory beside them. On a shared, busy machine the CPU ratio is the steadier one. Statements
# that change rows run on fresh copies of both files, copied before the clock starts. Times below
# 0.01 s count as 0.01 s in the ratios.
#
#   bench_sql.sh BUILD_DIR [LABEL_PATTERN]   (only the queries whose label matches, when given)
set -euo pipefail
build="${1:?build folder}"
only="${2:-}"
qrnl="$build/src/qrnl"
data="${QRNL_TESTDATA:-$(cd "$(dirname "$0")/../.." && pwd)/shared/testdata}/mdb/big/big_orders_200k.mdb"
if [ ! -f "$data" ]; then
  echo "skipped: $data not found"
  exit 0
fi
if ! command -v sqlite3 > /dev/null; then
  echo "skipped: the sqlite3 shell is not installed"
  exit 0
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
lite="$work/orders.sqlite"

"$qrnl" sql "$data" "SELECT * FROM Orders" > "$work/orders.csv"
sqlite3 "$lite" <<EOF
CREATE TABLE Orders (OrderID INTEGER PRIMARY KEY, CustomerCode TEXT, OrderDate TEXT, Amount REAL, Qty INTEGER,
                     Price REAL, Shipped INTEGER, Note TEXT, Memo TEXT);
.import --csv --skip 1 $work/orders.csv Orders
CREATE INDEX CustomerCode ON Orders(CustomerCode);
CREATE TABLE Customers AS SELECT DISTINCT CustomerCode, 'Customer ' || CustomerCode AS Name FROM Orders;
CREATE UNIQUE INDEX CustomersCode ON Customers(CustomerCode);
ANALYZE;
EOF
# The join queries need a second and third table; a copy of the file gets a customer table.
cp "$data" "$work/orders.mdb"
chmod u+w "$work/orders.mdb"
"$qrnl" sql "$work/orders.mdb" "SELECT DISTINCT CustomerCode, 'Customer ' & CustomerCode AS Name INTO Customers FROM Orders" > /dev/null
"$qrnl" sql "$work/orders.mdb" "CREATE UNIQUE INDEX CustomersCode ON Customers (CustomerCode)" > /dev/null
mdb="$work/orders.mdb"

# timed CMD...: "elapsed-seconds cpu-seconds peak-KB" of one run.
timed() {
  /usr/bin/time -o "$work/time" -f "%e %U %S %M" "$@" > /dev/null 2> "$work/stderr" || { cat "$work/stderr" >&2; return 1; }
  awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$work/time"
}

# keep_best "e c m" (three runs' worth, one at a time): the best elapsed and CPU times, the highest peak.
best_e="" best_c="" peak=0
reset_best() { best_e="" best_c="" peak=0; }
keep_best() {
  local e c m
  read -r e c m <<< "$1"
  [ -n "$m" ] || { best_e=failed; return 0; }
  [ "$best_e" = failed ] && return 0
  if [ -z "$best_e" ] || awk -v a="$e" -v b="$best_e" 'BEGIN { exit !(a < b) }'; then best_e="$e"; fi
  if [ -z "$best_c" ] || awk -v a="$c" -v b="$best_c" 'BEGIN { exit !(a < b) }'; then best_c="$c"; fi
  [ "$m" -gt "$peak" ] && peak="$m"
  return 0
}

# best_of CMD...: best elapsed, best CPU and highest peak memory of three runs.
best_of() {
  reset_best
  for _ in 1 2 3; do keep_best "$(timed "$@")"; done
  echo "$best_e $best_c $peak"
}

# A statement that changes rows: every run starts from fresh copies.
best_of_write() {
  local side="$1" sql="$2"
  reset_best
  for _ in 1 2 3; do
    if [ "$side" = jet ]; then
      cp "$mdb" "$work/w.mdb"
      keep_best "$(timed "$qrnl" sql "$work/w.mdb" "$sql")"
    else
      cp "$lite" "$work/w.sqlite"
      keep_best "$(timed sqlite3 "$work/w.sqlite" "$sql")"
    fi
  done
  echo "$best_e $best_c $peak"
}

printf '%-34s %8s %8s %7s %8s %8s %7s %9s %9s\n' query ours sqlite ratio "ours cpu" "sql cpu" "cpu x" "our peak" "sql peak"
report() {
  local label="$1" ours="$2" theirs="$3"
  read -r ot oc om <<< "$ours"
  read -r st sc sm <<< "$theirs"
  if [ "$ot" = failed ] || [ "$st" = failed ]; then printf '%-34s failed (ours: %s, sqlite: %s)\n' "$label" "$ot" "$st"; return 0; fi
  awk -v l="$label" -v ot="$ot" -v st="$st" -v oc="$oc" -v sc="$sc" -v om="$om" -v sm="$sm" 'BEGIN {
    r = ot / (st > 0.01 ? st : 0.01); rc = (oc > 0.01 ? oc : 0.01) / (sc > 0.01 ? sc : 0.01);
    printf "%-34s %7.2fs %7.2fs %6.2fx %7.2fs %7.2fs %6.2fx %7.1fMB %7.1fMB\n", l, ot, st, r, oc, sc, rc, om / 1024, sm / 1024 }'
}
selected() { [ -z "$only" ] || [[ "$1" =~ $only ]]; }
query() {
  local label="$1" ours="$2" theirs="$3"
  selected "$label" || return 0
  report "$label" "$(best_of "$qrnl" sql "$mdb" "$ours")" "$(best_of sqlite3 "$lite" "$theirs")"
}
change() {
  local label="$1" ours="$2" theirs="$3"
  selected "$label" || return 0
  report "$label" "$(best_of_write jet "$ours")" "$(best_of_write sqlite "$theirs")"
}

query "count every row" "SELECT Count(*) FROM Orders" "SELECT count(*) FROM Orders"
query "seek one key" "SELECT * FROM Orders WHERE OrderID = 123456" "SELECT * FROM Orders WHERE OrderID = 123456"
query "primary key range" "SELECT * FROM Orders WHERE OrderID BETWEEN 1000 AND 50000" \
  "SELECT * FROM Orders WHERE OrderID BETWEEN 1000 AND 50000"
query "text equality (indexed)" "SELECT * FROM Orders WHERE CustomerCode = 'C00150'" \
  "SELECT * FROM Orders WHERE CustomerCode = 'C00150'"
query "text prefix LIKE (indexed)" "SELECT * FROM Orders WHERE CustomerCode LIKE 'C001%'" \
  "SELECT * FROM Orders WHERE CustomerCode LIKE 'C001%'"
query "text BETWEEN (indexed)" "SELECT * FROM Orders WHERE CustomerCode BETWEEN 'C00100' AND 'C00200'" \
  "SELECT * FROM Orders WHERE CustomerCode BETWEEN 'C00100' AND 'C00200'"
query "TOP 10 ORDER BY (no index)" "SELECT TOP 10 * FROM Orders ORDER BY Amount DESC, OrderID" \
  "SELECT * FROM Orders ORDER BY Amount DESC, OrderID LIMIT 10"
query "TOP 10 ORDER BY key" "SELECT TOP 10 * FROM Orders ORDER BY OrderID DESC" \
  "SELECT * FROM Orders ORDER BY OrderID DESC LIMIT 10"
query "DISTINCT indexed text" "SELECT DISTINCT CustomerCode FROM Orders" "SELECT DISTINCT CustomerCode FROM Orders"
query "Min and Max of indexed text" "SELECT Min(CustomerCode), Max(CustomerCode) FROM Orders" \
  "SELECT min(CustomerCode), max(CustomerCode) FROM Orders"
query "Max of the key" "SELECT Max(OrderID) FROM Orders" "SELECT max(OrderID) FROM Orders"
query "LIKE scan" "SELECT * FROM Orders WHERE Note LIKE '%ab%'" "SELECT * FROM Orders WHERE Note LIKE '%ab%'"
query "GROUP BY indexed text" "SELECT CustomerCode, Count(*), Sum(Amount) FROM Orders GROUP BY CustomerCode" \
  "SELECT CustomerCode, count(*), sum(Amount) FROM Orders GROUP BY CustomerCode"
query "join of two tables" \
  "SELECT c.Name, Count(*) FROM Orders o INNER JOIN Customers c ON o.CustomerCode = c.CustomerCode WHERE o.Qty > 500 GROUP BY c.Name" \
  "SELECT c.Name, count(*) FROM Orders o JOIN Customers c ON o.CustomerCode = c.CustomerCode WHERE o.Qty > 500 GROUP BY c.Name"
query "join of three tables" \
  "SELECT Count(*) FROM (Orders a INNER JOIN Customers c ON a.CustomerCode = c.CustomerCode) INNER JOIN Orders b ON b.OrderID = a.OrderID + 1 WHERE a.Qty > 900" \
  "SELECT count(*) FROM Orders a JOIN Customers c ON a.CustomerCode = c.CustomerCode JOIN Orders b ON b.OrderID = a.OrderID + 1 WHERE a.Qty > 900"
query "IN subquery" \
  "SELECT Count(*) FROM Orders WHERE CustomerCode IN (SELECT CustomerCode FROM Customers WHERE Name LIKE '%C0001%')" \
  "SELECT count(*) FROM Orders WHERE CustomerCode IN (SELECT CustomerCode FROM Customers WHERE Name LIKE '%C0001%')"
query "EXISTS, correlated on an index" \
  "SELECT Count(*) FROM Customers c WHERE EXISTS (SELECT * FROM Orders o WHERE o.CustomerCode = c.CustomerCode AND o.Qty > 995)" \
  "SELECT count(*) FROM Customers c WHERE EXISTS (SELECT * FROM Orders o WHERE o.CustomerCode = c.CustomerCode AND o.Qty > 995)"
query "crosstab by year and shipped" \
  "TRANSFORM Count(*) SELECT Year(OrderDate) FROM Orders GROUP BY Year(OrderDate) PIVOT Shipped" \
  "SELECT substr(OrderDate, 1, 4), sum(Shipped = 0), sum(Shipped = 1) FROM Orders GROUP BY substr(OrderDate, 1, 4)"
change "INSERT ... SELECT 100,000 rows" \
  "INSERT INTO Orders (CustomerCode, OrderDate, Amount, Qty, Price, Shipped, Note) SELECT CustomerCode, OrderDate, Amount, Qty, Price, Shipped, Note FROM Orders WHERE OrderID <= 100000" \
  "INSERT INTO Orders (CustomerCode, OrderDate, Amount, Qty, Price, Shipped, Note) SELECT CustomerCode, OrderDate, Amount, Qty, Price, Shipped, Note FROM Orders WHERE OrderID <= 100000"
change "INSERT ... SELECT 200,000 rows" \
  "INSERT INTO Orders (CustomerCode, OrderDate, Amount, Qty, Price, Shipped, Note) SELECT CustomerCode, OrderDate, Amount, Qty, Price, Shipped, Note FROM Orders" \
  "INSERT INTO Orders (CustomerCode, OrderDate, Amount, Qty, Price, Shipped, Note) SELECT CustomerCode, OrderDate, Amount, Qty, Price, Shipped, Note FROM Orders"
change "UPDATE 50,000 rows" "UPDATE Orders SET Qty = Qty + 1 WHERE OrderID <= 50000" \
  "UPDATE Orders SET Qty = Qty + 1 WHERE OrderID <= 50000"
change "DELETE 50,000 rows" "DELETE FROM Orders WHERE OrderID > 150000" "DELETE FROM Orders WHERE OrderID > 150000"
change "UPDATE 100,000 rows (indexed column)" "UPDATE Orders SET CustomerCode = CustomerCode & 'x' WHERE OrderID <= 100000" \
  "UPDATE Orders SET CustomerCode = CustomerCode || 'x' WHERE OrderID <= 100000"
change "UPDATE 200,000 rows (indexed column)" "UPDATE Orders SET CustomerCode = CustomerCode & 'x'" \
  "UPDATE Orders SET CustomerCode = CustomerCode || 'x'"
change "DELETE 100,000 rows" "DELETE FROM Orders WHERE OrderID > 100000" "DELETE FROM Orders WHERE OrderID > 100000"
