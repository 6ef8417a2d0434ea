#!/usr/bin/env bash
# Runs every benchmark script in this folder against the build given as $1.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?build folder}"
for b in "$here"/bench_*.sh; do
  [ -e "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$build"
done
