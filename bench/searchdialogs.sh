#!/usr/bin/env bash
# Search, replace and sort dialogs on the full database in a 1920 x 1080 window,
# from the click to the repainted window (targets: Alle markieren <= 20 ms, Alle
# ersetzen <= 30 ms, sort OK <= 30 ms, Weitersuchen <= 5 ms; list:0 form, list:1
# list). The engine's own figures are those of search.sh.
set -euo pipefail
build=${1:-build-bench}
export QT_QPA_PLATFORM=offscreen
echo "== search, replace and sort dialogs, click to repainted window (targets: markAll 20 ms, replaceAll 30 ms, sortOk 30 ms, findNext 5 ms)"
"$build/bench/searchdialogs_bench" --benchmark_min_time=0.3 --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null \
  | grep -E "^(Benchmark|-+$)|_median"
