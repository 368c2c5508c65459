#!/usr/bin/env bash
# Cross-builds the 32-bit Windows DLLs, example and tests with MinGW-w64, and runs every test
# under Wine, in a Wine prefix inside the build folder.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" "${base_packages[@]}" "${windows_packages[@]}"
build="$root/build/windows"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELDICMACRO_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" >/dev/null
cmake --build "$build" -j "$jobs"
# The prefix is set up once, before the tests start many Wine processes at a time, and one
# server serves them all.
keep_wine_server "$build"
ctest --test-dir "$build" -j "$jobs" --output-on-failure
