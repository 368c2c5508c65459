#!/usr/bin/env bash
# Runs every test program of the native build several times in a shuffled order, each time
# with a new seed, which is printed so that a failing order can be replayed with
# --gtest_shuffle --gtest_random_seed=SEED. Usage: bash scripts/test-shuffled.sh [RUNS]
set -euo pipefail
source "$(dirname "$0")/common.sh"

runs=${1:-3}
bash "$root/scripts/require-packages.sh" "${base_packages[@]}"
build="$root/build/default"
(cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default -j "$jobs" >/dev/null)

mapfile -t programs < <(find "$build" -path "$build/_deps" -prune -o -type f -executable -name 'zeldic_*_tests' -print | sort)
[ ${#programs[@]} -gt 0 ] || { echo "shuffled: no test programs in $build" >&2; exit 1; }
failed=0
for program in "${programs[@]}"; do
  for _ in $(seq "$runs"); do
    seed=$((RANDOM % 99999 + 1))
    if ! (cd "$(dirname "$program")" && "$program" --gtest_shuffle --gtest_random_seed="$seed" >"$build/shuffled.log" 2>&1); then
      tail -n 40 "$build/shuffled.log" >&2
      echo "shuffled: ${program#"$build/"} fails with seed $seed" >&2
      failed=1
    fi
  done
done
[ "$failed" -eq 0 ] && echo "shuffled: ${#programs[@]} test programs passed $runs shuffled runs each"
exit "$failed"
