#!/usr/bin/env bash
# Painting a scroll bar of 6000 records and the main window's toolbar: the 3D
# look's base style alone (/0) against the program's look (/1), which paints
# them piece by piece so that no fill goes to the raster engine's helper threads.
set -euo pipefail
build=${1:-build-bench}
export QT_QPA_PLATFORM=offscreen
echo "== painting long controls (/0 = base style, /1 = the program's look)"
"$build/bench/look_bench" --benchmark_min_time=0.3 --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_display_aggregates_only=true | grep -E "^(Benchmark|-+$)|_median"
