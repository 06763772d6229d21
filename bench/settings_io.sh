#!/usr/bin/env bash
# Settings file traffic of one start and exit: how often TAVIR.INI and WIN.INI are
# opened for reading and for writing, counted with strace, for a first start (no
# settings yet) and for a second start on what the first one left. The program
# ends itself after its first paint (TAVIR_EXIT_AFTER_PAINT) on the offscreen
# platform. A rewrite opens the temporary file TAVIR.INI.new and renames it.
# Usage: bench/settings_io.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tavir=$build/Tavir
[ -x "$tavir" ] || { echo "settings_io: $tavir is not built" >&2; exit 1; }
command -v strace >/dev/null || { echo "settings_io: strace is not installed" >&2; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count() {  # file pattern, trace: prints reads (+ missing), writes, renames
  local name=$1 trace=$2
  local opens
  opens=$(grep -E "openat\(.*/$name(\.new)?\"" "$trace" || true)
  local reads writes missing renames
  reads=$(grep -v -E 'O_WRONLY|O_RDWR|ENOENT' <<<"$opens" | grep -c . || true)
  missing=$(grep -v -E 'O_WRONLY|O_RDWR' <<<"$opens" | grep -c ENOENT || true)
  writes=$(grep -c -E 'O_WRONLY|O_RDWR' <<<"$opens" || true)
  renames=$(grep -c -E "rename\(.*/$name\"" "$trace" || true)
  echo "$name read $reads (+$missing missing), written $writes, renamed $renames"
}
for run in first second; do
  XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data QT_QPA_PLATFORM=offscreen TAVIR_EXIT_AFTER_PAINT=1 \
    strace -f -qq -e trace=openat,rename -o "$work/trace.$run" "$tavir" >/dev/null 2>&1 || true
  echo "settings_io: $run start and exit: $(count TAVIR.INI "$work/trace.$run"); $(count WIN.INI "$work/trace.$run")"
done
