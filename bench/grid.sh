#!/usr/bin/env bash
# List view: paint times of the full database in a 1920 x 1080 window (targets:
# full repaint < 16 ms, page down and row down < 8 ms), and the start of a list
# window on the full database up to its first paint with the peak memory, beside
# a plain Qt table view holding the same values (targets: < 90 ms, < 60 MB); the
# same for the program itself, started in list view with the file on its command
# line and ending at its first paint (which paints the grid).
set -euo pipefail
build=${1:-build-bench}
bin="$build/bench/grid_bench"
export QT_QPA_PLATFORM=offscreen
echo "== list view paint (targets: full repaint < 16 ms, page down and row down < 8 ms; /1 = 255-byte values)"
"$bin" --benchmark_min_time=0.5
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$bin" --make-file "$tmp/full.tvx"
run() {  # prints: wall ms from exec to first paint, ms inside main, peak KiB (median of 5)
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    read -r inside kib < <("$bin" "$1" "$tmp/full.tvx")
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000000 )) $inside $kib"
  done | sort -n | sed -n 3p
}
program() {  # the same figures for Tavir itself (no time inside main)
  mkdir -p "$tmp/config/tavir" "$tmp/run" && chmod 700 "$tmp/run"
  printf '[Settings]\nShowTitle=0\nStandardView=1\n' >"$tmp/config/tavir/TAVIR.INI"
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    kib=$(XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_RUNTIME_DIR=$tmp/run TAVIR_EXIT_AFTER_PAINT=1 \
          /usr/bin/time -f %M "$build/Tavir" "$tmp/full.tvx" 2>&1 >/dev/null | tail -n 1)
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000000 )) $kib"
  done | sort -n | sed -n 3p
}
read -r gms gin gkib < <(run --startup)
read -r tms tin tkib < <(run --qtable)
echo "== start to first painted grid, full database (median of 5; the process ends at that paint)"
echo "   list window:      ${gms} ms (${gin} ms inside main), peak ${gkib} KiB (targets < 90 ms, < 61440 KiB)"
echo "   plain Qt table:   ${tms} ms (${tin} ms inside main), peak ${tkib} KiB"
read -r pms pkib < <(program)
echo "   Tavir, list view: ${pms} ms, peak ${pkib} KiB (targets < 90 ms, < 61440 KiB)"
