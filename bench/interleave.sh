# Sourced by the whole-process benchmarks: times commands as whole processes,
# taking turns so that a busy machine weighs on every command alike.
#
#   interleave RUNS NAME1 'COMMAND1' NAME2 'COMMAND2' ...
#       runs each command RUNS times in turn (stdout to /dev/null) and sets
#       median_ms[NAME] to the median wall time in milliseconds
#   ratio A B      prints A / B with two decimals

declare -A median_ms

interleave() {
  local runs=$1
  shift
  local -a names=() cmds=()
  while [ $# -gt 0 ]; do
    names+=("$1")
    cmds+=("$2")
    shift 2
  done
  local -A samples=()
  local i k t0 t1
  for k in "${!cmds[@]}"; do eval "${cmds[$k]}" >/dev/null; done  # warm the page cache
  for ((i = 0; i < runs; i++)); do
    for k in "${!cmds[@]}"; do
      t0=$EPOCHREALTIME
      eval "${cmds[$k]}" >/dev/null
      t1=$EPOCHREALTIME
      samples[$k]+="$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) * 1000 }') "
    done
  done
  for k in "${!cmds[@]}"; do
    median_ms[${names[$k]}]=$(tr ' ' '\n' <<<"${samples[$k]}" | sed '/^$/d' | sort -g |
      awk '{ a[NR] = $1 } END { printf "%.1f", (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }')
  done
}

ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
}
