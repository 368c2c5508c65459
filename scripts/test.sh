#!/usr/bin/env bash
# Builds and runs every test.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" "${base_packages[@]}"
bash "$root/scripts/require-packages.sh" pkg-config dpkg-dev file # for the install and package tests
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" -j "$jobs" --output-on-failure
bash "$root/scripts/test-shuffled.sh"
bash "$root/scripts/test-windows.sh"
bash "$root/scripts/test-sanitizers.sh"
bash "$root/scripts/test-memcheck.sh"
bash "$root/scripts/test-fuzz.sh"
bash "$root/scripts/test-lint.sh"
