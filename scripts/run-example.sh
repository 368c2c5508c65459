#!/usr/bin/env bash
# Builds the library and runs the example caller on its bundled sample file.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" cmake ninja-build g++
cmake -S "$root" -B "$root/build/example" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELDICMACRO_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build/example" -j "$jobs" >/dev/null
"$root/build/example/bin/zeldic-lookup" "$@"
