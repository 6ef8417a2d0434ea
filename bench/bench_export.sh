#!/usr/bin/env bash
# Export speed: `qrnl export` against `mdb-export` on the 200,000-row Orders table (best of 3 runs
# each, CPU time = user + system, output to /dev/null), and the peak memory of our export.
set -euo pipefail
source "$(dirname "$0")/big_file_prelude.sh"

best() {  # prints the best "cpu_seconds wall_seconds peak_kb" of three runs of "$@"
  local best_cpu="" line
  for _ in 1 2 3; do
    line=$( { /usr/bin/time -f "%U %S %e %M" "$@" > /dev/null; } 2>&1 | tail -1 )
    read -r u s e m <<< "$line"
    cpu=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.3f", u + s }')
    if [ -z "$best_cpu" ] || awk -v a="$cpu" -v b="$best_cpu" 'BEGIN { exit !(a < b) }'; then
      best_cpu=$cpu; best_wall=$e; best_mem=$m
    fi
  done
  echo "$best_cpu $best_wall $best_mem"
}

read -r ours_cpu ours_wall ours_mem <<< "$(best "$qrnl" export "$file" Orders)"
echo "qrnl export Orders:  cpu ${ours_cpu}s  wall ${ours_wall}s  peak ${ours_mem} KB"
if command -v mdb-export > /dev/null; then
  read -r ref_cpu ref_wall _ <<< "$(best mdb-export -T '%Y-%m-%d %H:%M:%S' -D '%Y-%m-%d %H:%M:%S' -b hex "$file" Orders)"
  echo "mdb-export Orders:   cpu ${ref_cpu}s  wall ${ref_wall}s"
  awk -v a="$ref_cpu" -v b="$ours_cpu" 'BEGIN { if (b > 0) printf "speed-up (cpu): %.1fx (target 5x)\n", a / b }'
else
  echo "mdb-export not installed: no reference time"
fi
