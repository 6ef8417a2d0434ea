#!/usr/bin/env bash
# Runs each libFuzzer target of the build in $1 for $2 seconds, seeded with the small real test
# databases ($QRNL_TESTDATA/mdb/jet3 and jet4; the files stay where they are).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?build folder}"; seconds="${2:-60}"
testdata="${QRNL_TESTDATA:-$here/../../shared/testdata}"
seeds="$build/fuzz-seeds"
rm -rf "$seeds"; mkdir -p "$seeds"
for dir in "$testdata/mdb/jet3" "$testdata/mdb/jet4"; do
  [ -d "$dir" ] || continue
  # Small files only: the fuzzer's inputs are capped, and big seeds slow every run.
  find "$dir" -name '*.mdb' -size -300k -exec ln -sf {} "$seeds/" \;
done
[ -n "$(ls -A "$seeds")" ] || echo "fuzz: no seed databases under $testdata; starting from nothing"
for f in "$build"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  corpus="$build/corpus/$(basename "$f")"; mkdir -p "$corpus"
  "$f" -max_total_time="$seconds" -max_len=400000 -rss_limit_mb=2048 -timeout=10 "$corpus" "$seeds" || exit 1
done
