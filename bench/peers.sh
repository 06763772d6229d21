#!/usr/bin/env bash
# Whole processes against the tools a user would pick instead, on the full set
# (6000 records x 32 fields), medians of interleaved runs:
#   - tavir-tool sort with three keys to /dev/null against GNU sort -s with a
#     German locale on the same records as CSV (target: >= 1.5 x faster);
#   - tavir-tool convert of dBASE and SDF to /dev/null against dbfread reading
#     every record (>= 7 x) and Miller passing the SDF through (>= 2 x).
# A peer that is missing is skipped with the line that installs it. GNU sort
# needs the de_DE.UTF-8 locale; where it is not installed, it is generated into
# a private folder with localedef (from the locales package's sources).
# Usage: bench/peers.sh [build folder] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${2:-21}
tool=$build/tool/tavir-tool
# Debian's own Python, where the packaged dbfread lives.
py=$(command -v /usr/bin/python3 || command -v python3)
. bench/interleave.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/bench/formats_bench" --make-files "$tmp"
full=$tmp/full

# The German locale for GNU sort.
locale_env=()
if locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  locale_env=(LC_ALL=de_DE.UTF-8)
elif command -v localedef >/dev/null && [ -e /usr/share/i18n/locales/de_DE ]; then
  mkdir -p "$tmp/locale"
  localedef -i de_DE -f UTF-8 "$tmp/locale/de_DE.UTF-8" 2>/dev/null || true
  [ -d "$tmp/locale/de_DE.UTF-8" ] && locale_env=(LOCPATH="$tmp/locale" LC_ALL=de_DE.UTF-8)
fi

echo "== whole processes against their peers, full set (median of $runs interleaved runs)"
if [ ${#locale_env[@]} -gt 0 ]; then
  # The same records as UTF-8 CSV: the SDF file (comma-delimited, quoted, OEM 850).
  iconv -f CP850 -t UTF-8 "$full.sdf" >"$tmp/full.csv"
  interleave "$runs" \
    tavir "$tool sort $full.tvx /dev/null --key 0 --key 1 --key 2" \
    gnu "env ${locale_env[*]} sort -s -t, -k1,1 -k2,2 -k3,3 $tmp/full.csv -o /dev/null"
  printf '   sort, 3 keys:        tavir-tool %6s ms   GNU sort -s (de_DE.UTF-8) %6s ms   %s x faster (target >= 1.5)\n' \
    "${median_ms[tavir]}" "${median_ms[gnu]}" "$(ratio "${median_ms[gnu]}" "${median_ms[tavir]}")"
else
  echo "   sort: no de_DE.UTF-8 locale (apt-get install locales, then localedef -i de_DE -f UTF-8 DIR/de_DE.UTF-8"
  echo "         and LOCPATH=DIR); skipped"
fi

if "$py" -c 'import dbfread' 2>/dev/null; then
  interleave "$runs" \
    tavir "$tool convert $full.dbf /dev/null" \
    dbfread "$py -c 'import dbfread, sys
for record in dbfread.DBF(sys.argv[1], encoding=\"cp850\"): pass' $full.dbf"
  printf '   dBASE to /dev/null:  tavir-tool %6s ms   dbfread %6s ms   %s x faster (target >= 7)\n' \
    "${median_ms[tavir]}" "${median_ms[dbfread]}" "$(ratio "${median_ms[dbfread]}" "${median_ms[tavir]}")"
else
  echo "   dBASE: dbfread is not installed (apt-get install python3-dbfread); skipped"
fi

if command -v mlr >/dev/null; then
  interleave "$runs" \
    tavir "$tool convert $full.sdf /dev/null" \
    mlr "mlr --csv --implicit-csv-header --headerless-csv-output cat $full.sdf"
  printf '   SDF to /dev/null:    tavir-tool %6s ms   Miller %6s ms   %s x faster (target >= 2)\n' \
    "${median_ms[tavir]}" "${median_ms[mlr]}" "$(ratio "${median_ms[mlr]}" "${median_ms[tavir]}")"
else
  echo "   SDF: Miller is not installed (apt-get install miller); skipped"
fi
