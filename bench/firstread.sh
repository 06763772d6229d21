#!/usr/bin/env bash
# The first read of a file in a fresh process against the same read warm (the
# same process reading it again after closing it), for the native, dBASE and SDF
# files of the full and the worst set: medians over fresh processes taken in
# turn, with the page faults of a process that reads the file once (target:
# first read <= 1.5 x the warm read). The same for the first sort by three keys
# against the later ones, each from the file's order (target: the first costs
# what later ones cost). With a pause (seconds), each read process starts after
# the machine has idled that long, as a user's first open does; a system that
# hands free memory back to a hypervisor shows the cost of getting it again then.
# Usage: bench/firstread.sh [build folder] [processes] [pause]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${2:-15}
pause=${3:-0}
bin=$build/bench/firstread_bench
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/bench/formats_bench" --make-files "$tmp"
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
files=()
for set in full worst; do for ext in tvx dbf sdf; do files+=("$set.$ext"); done; done
for f in "${files[@]}"; do "$bin" "$tmp/$f" 1 >/dev/null; done  # the files into the page cache
for ((i = 0; i < runs; i++)); do
  for f in "${files[@]}"; do
    sleep "$pause"
    read -r first warm < <("$bin" "$tmp/$f")
    echo "$first" >>"$tmp/$f.first"
    echo "$warm" >>"$tmp/$f.warm"
  done
  for set in full worst; do
    read -r first warm < <("$bin" --sort "$tmp/$set.tvx")
    echo "$first" >>"$tmp/$set.sort.first"
    echo "$warm" >>"$tmp/$set.sort.warm"
    read -r first warm < <("$bin" --sort-cold "$tmp/$set.tvx")
    echo "$first" >>"$tmp/$set.sort.cold"
  done
done
echo "== first read in a fresh process against the warm read (median of $runs processes, ${pause} s pause before each; target <= 1.5 x)"
for f in "${files[@]}"; do
  first=$(median <"$tmp/$f.first")
  warm=$(median <"$tmp/$f.warm")
  faults=$(/usr/bin/time -f %R "$bin" "$tmp/$f" 0 2>&1 >/dev/null | tail -n 1)
  printf '   %-9s first %7.2f ms   warm %7.2f ms   %s x   %6s page faults in a process reading it once\n' "$f" \
    "$(awk -v u="$first" 'BEGIN { print u / 1000 }')" "$(awk -v u="$warm" 'BEGIN { print u / 1000 }')" \
    "$(awk -v a="$first" -v b="$warm" 'BEGIN { printf "%.2f", a / b }')" "$faults"
done
echo "== first sort by three keys in a fresh process against the later ones (median of $runs processes)"
echo "   (first: the collator prepared as the program does after its first paint and while"
echo "   tavir-tool reads; cold: a process that sorts before anything opened the collator)"
for set in full worst; do
  first=$(median <"$tmp/$set.sort.first")
  cold=$(median <"$tmp/$set.sort.cold")
  warm=$(median <"$tmp/$set.sort.warm")
  printf '   %-9s first %7.2f ms   later %7.2f ms   %s x   cold %7.2f ms   %s x\n' "$set" \
    "$(awk -v u="$first" 'BEGIN { print u / 1000 }')" "$(awk -v u="$warm" 'BEGIN { print u / 1000 }')" \
    "$(awk -v a="$first" -v b="$warm" 'BEGIN { printf "%.2f", a / b }')" \
    "$(awk -v u="$cold" 'BEGIN { print u / 1000 }')" "$(awk -v a="$cold" -v b="$warm" 'BEGIN { printf "%.2f", a / b }')"
done
