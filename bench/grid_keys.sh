#!/usr/bin/env bash
# The list under real X input: starts Tavir in list view on the full database
# (6000 records x 32 fields) on a private 1920 x 1080 Xvfb display and sends it
# bursts of key presses through xdotool: row moves, page moves, column moves and
# typing into a cell. Each burst is timed from its first key until the screen
# has settled on its end, so the time per key is what the user waits for at most
# (the keys queue up when the program is slower than they arrive).
# Usage: bench/grid_keys.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
program=$build/Tavir
maker=$build/bench/grid_bench
for p in "$program" "$maker" ; do [ -x "$p" ] || { echo "grid_keys: $p is not built" >&2; exit 1; }; done
for t in Xvfb xdotool import; do command -v $t >/dev/null || { echo "grid_keys: $t is not installed" >&2; exit 1; }; done
work=$(mktemp -d)
xvfb_pid="" tavir_pid=""
cleanup() {
  [ -n "$tavir_pid" ] && kill "$tavir_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
for n in $(seq 200 250); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$work/config/tavir" "$work/run" && chmod 700 "$work/run"
printf '[Settings]\nShowTitle=0\nStandardView=1\n' >"$work/config/tavir/TAVIR.INI"
QT_QPA_PLATFORM=offscreen "$maker" --make-file "$work/full.tvx"
"$program" "$work/full.tvx" >/dev/null 2>&1 &
tavir_pid=$!
for _ in $(seq 100); do xdotool search --name 'full.tvx' >/dev/null 2>&1 && break; sleep 0.1; done
sleep 1
shot() { import -window root -depth 8 rgb:- | md5sum; }
settled() {  # waits until the screen has not changed for 150 ms
  local a b
  b=$(shot)
  while :; do sleep 0.15; a=$(shot); [ "$a" = "$b" ] && break; b=$a; done
}
burst() { # label count keys...: sends the keys count times at once and prints the
          # wall time per key until the screen shows the end of the burst
  local label=$1 count=$2; shift 2
  settled
  local t0 t1 seq=()
  for _ in $(seq "$count"); do seq+=("$@"); done
  t0=$(date +%s%N)
  xdotool key --delay 0 "${seq[@]}"
  settled
  t1=$(date +%s%N)
  local n=$(( count * $# ))
  awk -v l="$label" -v n="$n" -v w=$(( (t1 - t0) / 1000000 - 150 )) \
    'BEGIN {printf "   %-24s %4d keys in %5d ms: %5.2f ms per key, key to screen\n", l, n, w, w / n}'
}
echo "== list under real keys on Xvfb, 6000 records x 32 fields, 1920 x 1080 (target: no lag, < 8 ms a page or row)"
burst "Down" 2000 Down
burst "Up" 2000 Up
burst "Page Down" 150 Next
burst "Page Up" 150 Prior
burst "Right / Left" 500 Right Left
burst "typing into a cell" 250 a
burst "Ctrl+End / Ctrl+Home" 200 ctrl+End ctrl+Home
