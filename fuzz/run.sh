#!/usr/bin/env bash
# Runs each libFuzzer target of the build in $1 for $2 seconds. fuzz_open is seeded with the small
# real test databases ($QRNL_TESTDATA/mdb/jet3 and jet4; the files stay where they are), fuzz_sql
# with the statements quoted in the engine's tests and the stored queries of its databases.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?build folder}"; seconds="${2:-60}"
testdata="${QRNL_TESTDATA:-$here/../../shared/testdata}"
export QRNL_TESTDATA="$testdata"

seeds="$build/fuzz-seeds"
rm -rf "$seeds"; mkdir -p "$seeds"
for dir in "$testdata/mdb/jet3" "$testdata/mdb/jet4"; do
  [ -d "$dir" ] || continue
  # Small files only: the fuzzer's inputs are capped, and big seeds slow every run.
  find "$dir" -name '*.mdb' -size -300k -exec ln -sf {} "$seeds/" \;
done
[ -n "$(ls -A "$seeds")" ] || echo "fuzz: no seed databases under $testdata; starting from nothing"

sqlseeds="$build/fuzz-seeds-sql"
rm -rf "$sqlseeds"; mkdir -p "$sqlseeds"
python3 "$here/sql_seeds.py" "$here/../tests/jet" "$sqlseeds"
if [ -x "$build/fuzz/fuzz_sql" ]; then QRNL_FUZZ_SQL_SEEDS="$sqlseeds" "$build/fuzz/fuzz_sql" >/dev/null; fi

for f in "$build"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name="$(basename "$f")"
  corpus="$build/corpus/$name"; mkdir -p "$corpus"
  case "$name" in
    # Up to 64 KB of SQL: long enough for chains of tens of thousands of terms. A statement may
    # rightly take long (a cross join of big tables): in fork mode a slow one is set aside and the
    # run goes on, while a crash or a check finding still stops it.
    fuzz_sql) "$f" -fork=1 -ignore_timeouts=1 -max_total_time="$seconds" -max_len=65536 -dict="$here/sql.dict" \
                -rss_limit_mb=2048 -timeout=30 "$corpus" "$sqlseeds" || exit 1 ;;
    *) "$f" -max_total_time="$seconds" -max_len=400000 -rss_limit_mb=2048 -timeout=10 "$corpus" "$seeds" || exit 1 ;;
  esac
done
