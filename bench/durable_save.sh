#!/usr/bin/env bash
# The durable save: tavir-tool convert of the full set (native to native, the
# new file synced before it replaces the old one, the folder synced) against
# dd conv=fdatasync of the same bytes, and the same save over a large old file
# against one that creates its target, and dd both to a new file and over an
# old one (which frees the old blocks as the save's replace does), measured
# alternately in one run. Prints the medians and the ratios to dd (target <= 1.5).
# Usage: bench/durable_save.sh [build folder] [runs] [folder for the files]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-15}
tool=$build/tool/tavir-tool
maker=$build/bench/native_bench
for p in "$tool" "$maker"; do
  [ -x "$p" ] || { echo "durable_save: $p is not built" >&2; exit 1; }
done
work=$(mktemp -d "${3:-${TMPDIR:-/tmp}}/tavir-save-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$maker" --make-files "$work/full.tvx" "$work/worst.tvx"
rm -f "$work/worst.tvx"
cat "$work/full.tvx" >/dev/null  # the input is read from the page cache in every run

ms() { # command...: wall milliseconds, to a tenth
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  awk -v n=$((end - start)) 'BEGIN { printf "%.1f\n", n / 1e6 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$work/t.over" && : >"$work/t.fresh" && : >"$work/t.dd" && : >"$work/t.ddover"
for _ in $(seq "$runs"); do
  cp "$work/full.tvx" "$work/over.tvx" && sync
  ms "$tool" convert "$work/full.tvx" "$work/over.tvx" >>"$work/t.over"
  rm -f "$work/fresh.tvx" && sync
  ms "$tool" convert "$work/full.tvx" "$work/fresh.tvx" >>"$work/t.fresh"
  rm -f "$work/dd.out" && sync
  ms dd if="$work/full.tvx" of="$work/dd.out" bs=1M conv=fdatasync status=none >>"$work/t.dd"
  # dd over an old file of the same size frees the old blocks too (it truncates).
  cp "$work/full.tvx" "$work/ddover.out" && sync
  ms dd if="$work/full.tvx" of="$work/ddover.out" bs=1M conv=fdatasync status=none >>"$work/t.ddover"
done
over=$(median <"$work/t.over")
fresh=$(median <"$work/t.fresh")
dd=$(median <"$work/t.dd")
ddover=$(median <"$work/t.ddover")
size=$(($(stat -c %s "$work/full.tvx") / 1024))
echo "== durable save of the full set ($size KiB, $runs runs each, medians, $(df -T "$work" | awk 'NR == 2 { print $2 }'))"
echo "   convert over an old file of the same size: ${over} ms"
echo "   convert to a new file:                    ${fresh} ms"
echo "   dd conv=fdatasync of the same bytes:       ${dd} ms (over an old file: ${ddover} ms)"
awk -v o="$over" -v f="$fresh" -v d="$dd" -v e="$ddover" 'BEGIN {
  if (d < 0.1) d = 0.1
  if (e < 0.1) e = 0.1
  printf "   ratio to dd: %.2f new, %.2f over an old file (dd also over one); %.2f over an old file against dd new (target <= 1.5)\n", f / d, o / e, o / d }'
