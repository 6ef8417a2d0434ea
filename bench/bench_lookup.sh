#!/usr/bin/env bash
# Indexed point lookups on big/big_orders_200k.mdb: index pages read per lookup and time.
set -euo pipefail
build="${1:?build folder}"
here="$(cd "$(dirname "$0")" && pwd)"
data="${QRNL_TESTDATA:-$here/../../shared/testdata}/mdb/big/big_orders_200k.mdb"
if [ ! -f "$data" ]; then
  echo "bench_lookup: skipped, $data not found (set QRNL_TESTDATA)"
  exit 0
fi
"$build/bench/bench_lookup" "$data" "${LOOKUPS:-20000}"
