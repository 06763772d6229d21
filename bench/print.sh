#!/usr/bin/env bash
# Printing the full database: pagination (target <= 50 ms), the first preview page
# (target <= 300 ms after F8), and the whole set to PDF (target <= 3 s) with the
# peak memory for a quarter, half and all of the records, which must not grow with
# the page count beyond the records themselves.
set -euo pipefail
build=${1:-build-bench}
bin="$build/bench/print_bench"
export QT_QPA_PLATFORM=offscreen
echo "== printing (targets: paginate <= 50 ms, first preview page <= 300 ms)"
"$bin" --benchmark_min_time=0.5
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "== whole set to PDF (target <= 3 s; peak memory by record count)"
for n in 1500 3000 6000; do
  printf '%5d records: ' "$n"
  "$bin" --pdf "$tmp/out.pdf" "$n"
done
