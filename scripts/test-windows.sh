#!/usr/bin/env bash
# Cross-builds the 32-bit Windows DLLs, example and tests with MinGW-w64, and runs every test
# under Wine, in a Wine prefix inside the build folder.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" "${base_packages[@]}" "${windows_packages[@]}"
cd "$root"
build="$root/build/windows-debug"
cmake --preset windows-debug >/dev/null
cmake --build --preset windows-debug -j "$jobs"
# The prefix is set up once, before the tests start many Wine processes at a time, and one
# server serves them all.
keep_wine_server "$build"
ctest --preset windows-debug -j "$jobs"
