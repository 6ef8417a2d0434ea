#!/usr/bin/env bash
# The data search screen's list fill on big/big_orders_200k.mdb, offscreen.
set -euo pipefail
build="${1:?build folder}"
here="$(cd "$(dirname "$0")" && pwd)"
data="${QRNL_TESTDATA:-$here/../../shared/testdata}/mdb/big/big_orders_200k.mdb"
if [ ! -x "$build/bench/bench_search" ]; then
  echo "bench_search: skipped, not built (the desktop app is off in this build)"
  exit 0
fi
if [ ! -f "$data" ]; then
  echo "bench_search: skipped, $data not found (set QRNL_TESTDATA)"
  exit 0
fi
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/bench/bench_search" "$data"
