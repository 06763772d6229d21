#!/usr/bin/env bash
# dBASE and SDF: the readers and writers against their floors (Google Benchmark),
# then tavir-tool convert as a whole process against cat and cp of the same files.
set -euo pipefail
build=${1:-build-bench}
bin="$build/bench/formats_bench"
tool="$build/tool/tavir-tool"
echo "== dBASE and SDF (targets: read dBASE <= 5 x, SDF <= 7 x the read() floor; write <= 2.5 x the cp floor)"
"$bin" --benchmark_min_time=0.5
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$bin" --make-files "$tmp"

# Best wall time of 7 runs of a command, in milliseconds.
best() {
  local best_ns=
  for _ in 1 2 3 4 5 6 7; do
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null
    t1=$(date +%s%N)
    local d=$(( t1 - t0 ))
    if [ -z "$best_ns" ] || [ "$d" -lt "$best_ns" ]; then best_ns=$d; fi
  done
  awk -v n="$best_ns" 'BEGIN { printf "%.1f", n / 1e6 }'
}

echo "== whole process, best of 7 (ms); 'to null' reads and encodes without a disk write,"
echo "   'to tvx' is the full safe save (temporary file, fdatasync, rename)"
for set in full worst; do
  for ext in dbf sdf; do
    f="$tmp/$set.$ext"
    printf '   %-5s %s  read:  cat %6s  convert to null %6s  to tvx %6s\n' "$set" "$ext" \
      "$(best cat "$f")" "$(best "$tool" convert "$f" /dev/null)" "$(best "$tool" convert "$f" "$tmp/out.tvx")"
    printf '   %-5s %s  write: cp  %6s  convert tvx to %s %6s\n' "$set" "$ext" \
      "$(best cp "$f" "$tmp/copy")" "$ext" "$(best "$tool" convert "$tmp/$set.tvx" "$tmp/out.$ext")"
  done
done
