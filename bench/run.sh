#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them pinned to the idle CPUs of bench/common.sh, or
# to the CPUs in ZELDIC_BENCH_CPUS (a taskset list); a full run,
# without extra arguments, also draws bench/cost.png and bench/threads.png and runs the load
# cycles of a host and the memory of loads. Extra arguments go to the benchmark program.
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
source "$root/bench/common.sh"

bash "$root/scripts/require-packages.sh" "${base_packages[@]}" libbenchmark-dev libabsl-dev gnuplot-nox jq
build="$root/build/bench"
(cd "$root" && cmake --preset bench >/dev/null)
cmake --build "$build" -j "$jobs" --target zeldic_bench zeldic_load_cycle_bench zeldic_memory_bench
results="$build/results.json"
taskset -c "$(bench_cpus)" "$build/bin/zeldic_bench" \
  --benchmark_out="$results" --benchmark_out_format=json "$@"
if [ $# -eq 0 ]; then
  gnuplot -e "results='$results'; picture='$root/bench/cost.png'" "$root/bench/plot.gp"
  gnuplot -e "results='$results'; picture='$root/bench/threads.png'" "$root/bench/plot-threads.gp"
  echo "pictures: $root/bench/cost.png $root/bench/threads.png"
  "$build/bin/zeldic_load_cycle_bench"
  # One load per process, each beside its anchor.
  for what in packages packages-map elements elements-set failed-elements; do
    "$build/bin/zeldic_memory_bench" "$what" 1000000 2>/dev/null
  done
fi
