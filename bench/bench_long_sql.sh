#!/usr/bin/env bash
# Very long statements (OR, & and + chains of 7,500 to 50,000 terms) on northwind: peak memory and time.
set -euo pipefail
build="${1:?build folder}"
here="$(cd "$(dirname "$0")" && pwd)"
data="${QRNL_TESTDATA:-$here/../../shared/testdata}/mdb/jet4/northwind.mdb"
if [ ! -f "$data" ]; then
  echo "bench_long_sql: skipped, $data not found (set QRNL_TESTDATA)"
  exit 0
fi
"$build/bench/bench_long_sql" "$data"
