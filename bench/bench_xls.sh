#!/usr/bin/env bash
# Writing .xls: 65,536 rows x 10 columns with our writer (time and peak memory), the peak memory
# at a quarter, a half and four times the rows (it should stay flat), and LibreOffice converting
# the same rows from CSV to .xls as a yardstick.
set -euo pipefail
build="${1:?build folder}"
bench="$build/bench/bench_xls"
if [ ! -x "$bench" ]; then echo "bench_xls: skipped, $bench not built"; exit 0; fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$bench" 65536 1 "$work/ours.xls" "$work/rows.csv"
echo "file size: $(stat -c %s "$work/ours.xls") bytes"
for size in "16384 1" "32768 1" "65536 4"; do
  read -r rows sheets <<< "$size"
  "$bench" "$rows" "$sheets" "$work/flat.xls"
done

if command -v soffice > /dev/null; then
  profile="file://$work/lo-profile"
  # The first run builds LibreOffice's profile; the measured one reuses it.
  soffice -env:UserInstallation="$profile" --headless --convert-to xls --outdir "$work/lo" "$work/rows.csv" > /dev/null 2>&1
  /usr/bin/time -o "$work/time.txt" -f "%e %M" soffice -env:UserInstallation="$profile" --headless \
    --convert-to xls --outdir "$work/lo" "$work/rows.csv" > /dev/null 2>&1
  read -r wall mem < "$work/time.txt"
  echo "LibreOffice CSV -> xls, same 65,536 rows: ${wall} s, peak ${mem} KB"
else
  echo "soffice not installed: no yardstick"
fi
