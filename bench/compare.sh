#!/usr/bin/env bash
# Compares this tree with a revision on every row that the comparing scripts measure, and this
# tree with the anchors of every goal of bench/README.md, so that a regression or a missed goal
# shows before it lands: the instructions of both hits (x86-64 at -O3 and at -O2 as Debian
# builds, and i386), the costs of loads (x86-64 and i386), the times of both hits as paired
# ratios on x86-64, on i386 and under Wine, the benchmark program's goals (look-ups, shuffled
# hits, loads, threads, allocations) and the peak memory of loads. Ends with one table of every
# row's ratio, the range of what went into it and its limit, marks and counts the rows past
# their limit (marks but does not count those short of an aim), and fails when any is, or when a
# script failed. Builds and timings take the CPUs of bench/common.sh.
#   bash bench/compare.sh REVISION [PAIRS]
set -uo pipefail
source "$(dirname "$0")/../scripts/common.sh"
source "$root/bench/common.sh"

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 REVISION [PAIRS]" >&2
  exit 2
fi
revision=$1
pairs=${2:-5}
bash "$root/scripts/require-packages.sh" "${base_packages[@]}" "${windows_packages[@]}" "${i386_packages[@]}" \
  valgrind strace git libbenchmark-dev libabsl-dev || exit 1

work="$root/build/compare"
rows="$work/rows"
mkdir -p "$work" && : >"$rows"
failed=()
# Runs one script: its title, then its command. Its rows go to the table, the rest is shown.
# What went to the table is kept in build/compare/rows.
script() {
  local title=$1
  shift
  echo "=== $title"
  "$@" | tee -a "$rows" | grep -v '^row'
  [ "${PIPESTATUS[0]}" -eq 0 ] || failed+=("$title")
}
script "instructions, x86-64 -O3" bash "$root/bench/instructions.sh" "$revision"
script "instructions, x86-64 -O2" bash "$root/bench/instructions.sh" -O2 "$revision"
script "instructions, i386" env CXX=i686-linux-gnu-g++ bash "$root/bench/instructions.sh" "$revision"
script "loads, x86-64" bash "$root/bench/load-costs.sh" "$revision" "$pairs"
script "loads, i386" env CXX=i686-linux-gnu-g++ bash "$root/bench/load-costs.sh" "$revision" "$pairs"
script "hit times, x86-64" bash "$root/bench/hit-times.sh" "$revision" "$pairs"
script "hit times, i386" env CXX=i686-linux-gnu-g++ bash "$root/bench/hit-times.sh" "$revision" "$pairs"
script "hit times, Windows under Wine" bash "$root/bench/hit-times.sh" --windows "$revision" "$pairs"
# The program that times loads is built for Linux alone.
bench_row "loads, Windows under Wine" - - - "not measured: bench/LoadCosts.cpp is not built for Windows" >>"$rows"

# The goals of this tree against their anchors, each measured in one run.
goals() {
  local build="$root/build/bench" cpus
  (cd "$root" && cmake --preset bench >/dev/null) &&
    cmake --build "$build" -j "$jobs" --target zeldic_bench zeldic_memory_bench >/dev/null || return 1
  cpus=$(bench_cpus)
  echo "benchmarks on CPUs $cpus"
  taskset -c "$cpus" "$build/bin/zeldic_bench" --benchmark_format=console >"$work/bench.out" 2>&1 || {
    cat "$work/bench.out"
    return 1
  }
  grep -v '^\[\|^-\|^Benchmark\|^$' "$work/bench.out" | sed -n '/^threads:/p; /^Goal /,$p'
  # A goal row ends in its ratio, the rounds' range and its limit (an aim's never past), or in
  # "- - LIMIT not measured...".
  sed -n '/^Goal /,$p' "$work/bench.out" | tail -n +2 | awk '
    {
      for (i = NF; i > 0 && $i !~ /^(aim)?[<>]=[0-9.]+$/; --i) {}
      if (i < 3) next
      name = $1
      for (j = 2; j <= i - 3; ++j) name = name " " $j
      if ($(i - 1) == "-") {
        note = $(i + 1)
        for (j = i + 2; j <= NF; ++j) note = note " " $j
        printf "row\tgoal: %s\t-\t-\t-\t%s %s\n", name, $i, note
      } else {
        split($(i - 1), range, "-")
        printf "row\tgoal: %s\t%s\t%s\t%s\t%s\n", name, $(i - 2), range[1], range[2], $i
      }
    }'
  # Peak memory and time of a load against its anchor's, which reads the file in one block,
  # each load in a process of its own, the two by turns.
  local what measured anchor peak_limit time_limit label pair peaks times m a
  for what in "packages packages-map <=1.00 <=1.50 1,000,000 one-element packages / the map loader's" \
    "elements elements-set <=1.10 <=2.00 1,000,000 elements / the set's"; do
    read -r measured anchor peak_limit time_limit label <<<"$what"
    peaks=() times=()
    for pair in $(seq "$pairs"); do
      m=$(taskset -c "$cpus" "$build/bin/zeldic_memory_bench" "$measured" 1000000 2>/dev/null)
      a=$(taskset -c "$cpus" "$build/bin/zeldic_memory_bench" "$anchor" 1000000 2>/dev/null)
      peaks+=("$(awk -v m="$(awk '{ print $4 }' <<<"$m")" -v a="$(awk '{ print $4 }' <<<"$a")" 'BEGIN { printf "%.3f", m / a }')")
      times+=("$(awk -v m="$(awk '{ print $(NF - 1) }' <<<"$m")" -v a="$(awk '{ print $(NF - 1) }' <<<"$a")" \
        'BEGIN { printf "%.3f", m / a }')")
    done
    ratios_row "peak memory of a load, $label" "$peak_limit" "${peaks[@]}"
    ratios_row "time of a load, $label" "$time_limit" "${times[@]}"
  done
}
script "goals of this tree" goals

echo
awk -F '\t' '
  $1 != "row" { next }
  {
    ++rows
    mark = ""
    if ($3 == "-") { ++unmeasured; mark = $6; limit = "" }
    else {
      limit = $6
      aim = limit ~ /^aim/
      kind = substr(limit, aim ? 4 : 1, 2)
      bound = substr(limit, aim ? 6 : 3) + 0
      if ((kind == "<=" && $3 + 0 > bound) || (kind == ">=" && $3 + 0 < bound)) {
        if (aim) mark = "past its aim, not counted"
        else { ++past; mark = "PAST ITS LIMIT" }
      }
    }
    range = $3 == "-" ? "-" : sprintf("%.2f-%.2f", $4, $5)
    line[rows] = sprintf("%-78s %7s %11s %9s  %s", $2, $3 == "-" ? "-" : sprintf("%.2f", $3), range, limit, mark)
  }
  END {
    printf "%-78s %7s %11s %9s\n", "Row", "ratio", "range", "limit"
    for (i = 1; i <= rows; ++i) print line[i]
    printf "\n%d rows, %d past their limit, %d not measured\n", rows, past, unmeasured
    exit past > 0
  }' "$rows"
past=$?
[ ${#failed[@]} -eq 0 ] || printf 'failed: %s\n' "${failed[@]}" >&2
[ "$past" -eq 0 ] && [ ${#failed[@]} -eq 0 ]
