#!/usr/bin/env bash
# Times `qrnl sql` over the 200,000-row test file against the sqlite3 shell over a SQLite copy of
# the same rows with the same indexes, built here first, in one run. Each query runs three times
# on each side; the best time counts, with our peak memory beside it. Statements that change rows
# run on fresh copies of both files, copied before the clock starts. Times below 0.01 s count as
# 0.01 s in the ratio.
set -euo pipefail
build="${1:?build folder}"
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

# timed CMD...: "seconds peak-KB" of one run.
timed() {
  /usr/bin/time -o "$work/time" -f "%e %M" "$@" > /dev/null 2> "$work/stderr" || { cat "$work/stderr" >&2; return 1; }
  cat "$work/time"
}

# best_of CMD...: the best elapsed seconds and the highest peak memory (KB) of three runs.
best_of() {
  local best="" peak=0 t m
  for _ in 1 2 3; do
    read -r t m < <(timed "$@")
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best="$t"; fi
    [ "$m" -gt "$peak" ] && peak="$m"
  done
  echo "$best $peak"
}

# A statement that changes rows: every run starts from fresh copies.
best_of_write() {
  local side="$1" sql="$2" best="" peak=0 t m
  for _ in 1 2 3; do
    if [ "$side" = jet ]; then
      cp "$mdb" "$work/w.mdb"
      read -r t m < <(timed "$qrnl" sql "$work/w.mdb" "$sql")
    else
      cp "$lite" "$work/w.sqlite"
      read -r t m < <(timed sqlite3 "$work/w.sqlite" "$sql")
    fi
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best="$t"; fi
    [ "$m" -gt "$peak" ] && peak="$m"
  done
  echo "$best $peak"
}

printf '%-34s %9s %9s %7s %10s %10s\n' query ours sqlite ratio "our peak" "sqlite peak"
report() {
  local label="$1" ours="$2" theirs="$3"
  read -r ot om <<< "$ours"
  read -r st sm <<< "$theirs"
  awk -v l="$label" -v ot="$ot" -v st="$st" -v om="$om" -v sm="$sm" 'BEGIN {
    r = ot / (st > 0.01 ? st : 0.01);
    printf "%-34s %8.2fs %8.2fs %6.2fx %8.1fMB %8.1fMB\n", l, ot, st, r, om / 1024, sm / 1024 }'
}
query() {
  local label="$1" ours="$2" theirs="$3"
  report "$label" "$(best_of "$qrnl" sql "$mdb" "$ours")" "$(best_of sqlite3 "$lite" "$theirs")"
}
change() {
  local label="$1" ours="$2" theirs="$3"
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
change "UPDATE 50,000 rows" "UPDATE Orders SET Qty = Qty + 1 WHERE OrderID <= 50000" \
  "UPDATE Orders SET Qty = Qty + 1 WHERE OrderID <= 50000"
change "DELETE 50,000 rows" "DELETE FROM Orders WHERE OrderID > 150000" "DELETE FROM Orders WHERE OrderID > 150000"
