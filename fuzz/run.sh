#!/usr/bin/env bash
# Runs each libFuzzer target of the build in $1 for $2 seconds, seeded with the real test files.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?build folder}"; seconds="${2:-60}"
for f in "$build"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  corpus="$build/corpus/$(basename "$f")"; mkdir -p "$corpus"
  "$f" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 "$corpus" "$here/seeds" || exit 1
done
