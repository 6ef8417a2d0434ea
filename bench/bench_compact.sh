#!/usr/bin/env bash
# Compaction of big/big_orders_200k.mdb against SQLite's VACUUM INTO of the same rows.
set -euo pipefail
build="${1:?build folder}"
here="$(cd "$(dirname "$0")" && pwd)"
data="${QRNL_TESTDATA:-$here/../../shared/testdata}/mdb/big/big_orders_200k.mdb"
if [ ! -f "$data" ]; then
  echo "bench_compact: skipped, $data not found (set QRNL_TESTDATA)"
  exit 0
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$data" "$work/orders.mdb"
"$build/bench/bench_compact" "$work/orders.mdb" "$work"
