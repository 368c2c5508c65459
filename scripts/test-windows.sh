#!/usr/bin/env bash
# Cross-builds the 32-bit Windows DLLs, example and tests with MinGW-w64, and runs every test
# under Wine, in a Wine prefix inside each build folder: in Debug, the library and VELLIB
# compiled by clang for their PDBs, and once with GCC alone; and as the release builds them
# (Release), whose .zip alone the table of docs/windows.md describes. The three side by side.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" "${base_packages[@]}" "${windows_packages[@]}"
cd "$root"
# Builds and tests the preset $1.
build_and_test() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
  # The prefix is set up once, before the tests start many Wine processes at a time, and one
  # server serves them all.
  keep_wine_server "$root/build/$1"
  ctest --preset "$1" -j "$jobs"
}
side_by_side windows-debug 'build_and_test windows-debug' windows-gcc 'build_and_test windows-gcc' \
  windows 'build_and_test windows'
