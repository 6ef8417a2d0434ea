# Sourced by the benchmarks of the 200,000-row file: finds the build's qrnl and the file, and ends
# the calling bench with a "skipped" line when either is missing. Sets here, build, testdata, file
# and qrnl.
bench_name="$(basename "$0" .sh)"
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?build folder}"
testdata="${QRNL_TESTDATA:-$here/../../shared/testdata}"
file="$testdata/mdb/big/big_orders_200k.mdb"
qrnl="$build/src/qrnl"
if [ ! -f "$file" ]; then echo "$bench_name: skipped, $file not found"; exit 0; fi
if [ ! -x "$qrnl" ]; then echo "$bench_name: skipped, $qrnl not built"; exit 0; fi
