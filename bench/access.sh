#!/usr/bin/env bash
# The list of the full database while a screen reader listens: one Down with and
# without the listener, reading one far cell, reading the current record's 32
# cells, and inserting a record (the table's reset and the new focus announced).
set -euo pipefail
build=${1:-build-bench}
export QT_QPA_PLATFORM=offscreen
echo "== list as an accessible table (full database; /0 = nobody listens, /1 = a screen reader listens)"
"$build/bench/access_bench" --benchmark_min_time=0.3
