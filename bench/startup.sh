#!/usr/bin/env bash
# Start-up time: from process start to the first paint of the main window, for a
# minimal Qt program that shows one main window and for Tavir twice: a first
# start (no settings yet, so with the title picture) and a start in list view
# with the full set (6000 records x 32 fields) on its command line. The three
# are started in turn, so that a busy machine weighs on each alike; each program
# ends itself after its first paint (TAVIR_EXIT_AFTER_PAINT). Prints the medians,
# the ratios to the minimal program (targets: first start <= 1.5 x, full set in
# the list <= 1.25 x) and the peak memory of the start with the full set
# (target <= 48 MB).
# Usage: bench/startup.sh [build folder] [runs] [--reset]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-21}
tavir=$build/Tavir
minimal=$build/minimal_window
for p in "$tavir" "$minimal" "$build/bench/grid_bench"; do
  [ -x "$p" ] || { echo "startup: $p is not built" >&2; exit 1; }
done
work=$(mktemp -d)
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

# A private X server when Xvfb is there, else Qt's offscreen platform. By
# default the server stays up between the programs, as a desktop's does (its
# window manager and panels stay connected); --reset lets it reset whenever the
# last program has gone, which it then does while the next one connects.
reset="" server_options=(-noreset)
[ "${3:-}" = --reset ] && reset=1 server_options=()
if command -v Xvfb >/dev/null; then
  for n in $(seq 150 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
  done
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp "${server_options[@]}" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  export DISPLAY=$display QT_QPA_PLATFORM=xcb
  platform="Xvfb${reset:+, resetting}"
else
  export QT_QPA_PLATFORM=offscreen
  platform="offscreen"
fi
export TAVIR_EXIT_AFTER_PAINT=1 XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
QT_QPA_PLATFORM=offscreen "$build/bench/grid_bench" --make-file "$work/full.tvx"

# Fresh settings for each run: none for a first start, list view without the
# title picture for the start with the full set. A first start also finds no
# desktop registration; a start with settings is a later one and finds the
# registration an earlier start wrote (data-list, kept from run to run), the
# file type entry in WIN.INI among it.
program=$(realpath "$tavir")
settings() {
  rm -rf "$work/config" "$work/data-first"
  data=$work/data-first
  if [ "$1" = list ]; then
    data=$work/data-list
    mkdir -p "$work/config/tavir"
    printf '[Settings]\nShowTitle=0\nStandardView=1\n' >"$work/config/tavir/TAVIR.INI"
    printf '[Extensions]\ntvx=%s ^.tvx\n' "$program" >"$work/config/tavir/WIN.INI"
  fi
}
once() { # kind program [file]: microseconds from start to its exit after the first paint
  # A run that fails (an X server too busy to take the connection) is repeated.
  local kind=$1 start end try
  shift
  for try in 1 2 3; do
    settings "$kind"
    start=$EPOCHREALTIME
    if XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$data "$@" >/dev/null 2>"$work/stderr"; then
      end=$EPOCHREALTIME
      awk -v a="$start" -v b="$end" 'BEGIN { printf "%d\n", (b - a) * 1e6 }'
      return
    fi
    echo "startup: $* failed (run $try):" >&2
    tail -n 2 "$work/stderr" >&2
  done
  exit 1
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ms() { awk -v x="$1" 'BEGIN { printf "%.1f", x / 1000 }'; }

once first "$minimal" >/dev/null; once first "$tavir" >/dev/null  # warm the caches
once list "$tavir" "$work/full.tvx" >/dev/null
: >"$work/m"; : >"$work/t"; : >"$work/l"
for _ in $(seq "$runs"); do
  once first "$minimal" >>"$work/m"
  once first "$tavir" >>"$work/t"
  once list "$tavir" "$work/full.tvx" >>"$work/l"
done
m=$(median <"$work/m")
t=$(median <"$work/t")
l=$(median <"$work/l")
rt=$(awk -v t="$t" -v m="$m" 'BEGIN {printf "%.2f", t / m}')
rl=$(awk -v t="$l" -v m="$m" 'BEGIN {printf "%.2f", t / m}')
settings list
kib=$(XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$data /usr/bin/time -f %M "$tavir" "$work/full.tvx" 2>&1 >/dev/null |
  tail -n 1)
echo "== start to first paint ($platform, median of $runs interleaved runs)"
printf '   minimal Qt window          %6s ms\n' "$(ms "$m")"
printf '   Tavir, first start         %6s ms   %s x (target <= 1.5)\n' "$(ms "$t")" "$rt"
printf '   Tavir, full set in list    %6s ms   %s x (target <= 1.25), peak %s KiB (target <= 49152)\n' "$(ms "$l")" "$rl" \
  "$kib"
