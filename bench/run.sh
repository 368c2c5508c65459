#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them on one pinned CPU; a full run, without
# extra arguments, also draws bench/cost.png. Extra arguments go to the benchmark program.
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"

bash "$root/scripts/require-packages.sh" "${base_packages[@]}" libbenchmark-dev gnuplot-nox jq
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELDICMACRO_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs" --target zeldic_bench
results="$build/results.json"
taskset -c "$(( $(nproc --all) - 1 ))" "$build/bin/zeldic_bench" \
  --benchmark_out="$results" --benchmark_out_format=json "$@"
if [ $# -eq 0 ]; then
  gnuplot -e "results='$results'; picture='$root/bench/cost.png'" "$root/bench/plot.gp"
  echo "picture: $root/bench/cost.png"
fi
