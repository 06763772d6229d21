#!/usr/bin/env bash
# Start-up time: from process start to the first paint of the main window, for
# Tavir (fresh settings, so with title picture) and for a minimal Qt program that
# shows one main window, measured alternately in the same run. Each program ends
# itself after its first paint (TAVIR_EXIT_AFTER_PAINT). Prints the medians and
# whether Tavir stays within twice the minimal program.
# Usage: bench/startup.sh [build folder] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-21}
tavir=$build/Tavir
minimal=$build/minimal_window
for p in "$tavir" "$minimal"; do
  [ -x "$p" ] || { echo "startup: $p is not built" >&2; exit 1; }
done
work=$(mktemp -d)
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

# A private X server when Xvfb is there, else Qt's offscreen platform.
if command -v Xvfb >/dev/null; then
  for n in $(seq 150 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
  done
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  export DISPLAY=$display QT_QPA_PLATFORM=xcb
  platform="Xvfb"
else
  export QT_QPA_PLATFORM=offscreen
  platform="offscreen"
fi
export TAVIR_EXIT_AFTER_PAINT=1 XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"

once() { # program: milliseconds from start to its exit after the first paint
  local start end
  rm -rf "$work/config" "$work/data"
  start=$(date +%s%N)
  XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data "$1" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 ))
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

once "$minimal" >/dev/null; once "$tavir" >/dev/null  # warm the caches
: >"$work/t" ; : >"$work/m"
for _ in $(seq "$runs"); do
  once "$minimal" >>"$work/m"
  once "$tavir" >>"$work/t"
done
m=$(median <"$work/m")
t=$(median <"$work/t")
ratio=$(awk -v t="$t" -v m="$m" 'BEGIN {printf "%.2f", t / m}')
printf 'startup (%s, median of %d): minimal Qt window %.1f ms, Tavir %.1f ms, ratio %s (floor: 2.00)\n' \
  "$platform" "$runs" "$(awk -v x="$m" 'BEGIN{print x/1000}')" "$(awk -v x="$t" 'BEGIN{print x/1000}')" "$ratio"
awk -v r="$ratio" 'BEGIN {exit !(r <= 2.0)}' || { echo "startup: Tavir takes more than twice the minimal program" >&2; exit 1; }
