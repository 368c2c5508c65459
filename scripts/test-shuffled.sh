#!/usr/bin/env bash
# Runs every test program of the native build several times in a shuffled order, each time
# with a new seed, which is printed so that a failing order can be replayed with
# --gtest_shuffle --gtest_random_seed=SEED; the programs run side by side, as many as there are
# jobs. Usage: bash scripts/test-shuffled.sh [RUNS]
set -euo pipefail
source "$(dirname "$0")/common.sh"

runs=${1:-3}
bash "$root/scripts/require-packages.sh" --build-depends
build="$root/build/default"
(cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default -j "$jobs" >/dev/null)

mapfile -t programs < <(find "$build" -path "$build/_deps" -prune -o -type f -executable -name 'zeldic_*_tests' -print | sort)
[ ${#programs[@]} -gt 0 ] || { echo "shuffled: no test programs in $build" >&2; exit 1; }
# Runs program $1 the number of runs over, each time with a new seed, its output in a log of its
# own; fails when any run failed.
run_shuffled() {
  local program=$1 log="$build/shuffled-${1##*/}.log" seed failed=0
  for _ in $(seq "$runs"); do
    seed=$((RANDOM % 99999 + 1))
    if ! (cd "$(dirname "$program")" && "$program" --gtest_shuffle --gtest_random_seed="$seed" >"$log" 2>&1); then
      tail -n 40 "$log" >&2
      echo "shuffled: ${program#"$build/"} fails with seed $seed" >&2
      failed=1
    fi
  done
  return "$failed"
}
# The programs run side by side, as many at a time as there are jobs.
failed=0
running=0
for program in "${programs[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_shuffled "$program" &
  running=$((running + 1))
done
for _ in $(seq "$running"); do
  wait -n || failed=1
done
[ "$failed" -eq 0 ] && echo "shuffled: ${#programs[@]} test programs passed $runs shuffled runs each"
exit "$failed"
