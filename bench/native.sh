#!/usr/bin/env bash
# Native format: read and write times against their floors, and the peak memory
# with the worst-case database loaded against its file size.
set -euo pipefail
build=${1:-build-bench}
bin="$build/bench/native_bench"
echo "== native format (targets: read <= 4 x read() floor, write <= 2 x cp floor)"
"$bin" --benchmark_min_time=0.5
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$bin" --make-files "$tmp/full.tvx" "$tmp/worst.tvx"
empty=$("$bin" --memory-probe)
loaded=$("$bin" --memory-probe "$tmp/worst.tvx")
size=$(( $(stat -c %s "$tmp/worst.tvx") / 1024 ))
echo "== peak memory, worst case loaded: ${loaded} KiB; empty process ${empty} KiB; file ${size} KiB"
awk -v l="$loaded" -v e="$empty" -v s="$size" 'BEGIN {
  printf "   store = %d KiB = %.2f x file size (target <= 1.5)\n", l - e, (l - e) / s }'
