#!/usr/bin/env bash
# Search, replace and sort engines over the full database (db:0, 6000 x 32,
# values of 60 bytes on average) and the worst case (db:1, 255-byte values).
set -euo pipefail
build=${1:-build-bench}
echo "== search: marking pass over one field (targets: full < 0.1 ms, worst case < 1 ms; OR < 1 ms)"
echo "   walkFloor = walking the records and reading one byte of each value, the floor of any pass"
"$build/bench/search_bench" --benchmark_min_time=0.2 --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true --benchmark_display_aggregates_only=true \
  | grep -E "^(Benchmark|-+$)|_median"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "== sort: three keys (targets: full < 5 ms, worst case < 8 ms, within 2 x the plain std::sort floor)"
"$build/bench/sort_bench" --benchmark_min_time=0.3 --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_out="$tmp/sort.csv" --benchmark_out_format=csv
awk -F, '/_median"?,/ {
    name = $1; gsub(/"/, "", name); t[name] = $3 }
  END {
    for (db = 0; db <= 1; ++db) {
      s = t["sortRecords/db:" db "_median"]; f = t["stdSortFloor/db:" db "_median"]
      if (f > 0) printf "   db:%d  SortRecords %.2f ms  std::sort floor %.2f ms  ratio %.2f (median of 5)\n", db, s, f, s / f
    }
  }' "$tmp/sort.csv"
