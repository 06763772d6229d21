#!/usr/bin/env bash
# CD panel: processor time of the open panel against the simulated drive, idle
# and playing (target: near zero, under 1 % of a core), and the same display
# callback on a 1 ms timer for comparison.
set -euo pipefail
build=${1:-build-bench}
export QT_QPA_PLATFORM=offscreen
echo "== CD panel processor time (/0 idle, /1 playing, /2 a 1 ms timer; target for /0 and /1: cpu_percent < 1)"
"$build/bench/cdpanel_bench" 2>/dev/null
