#!/usr/bin/env bash
# Cross-builds the 32-bit Windows DLLs, example and tests with MinGW-w64, and runs every test
# under Wine, in a Wine prefix inside each build folder: once as the release builds them, the
# library and VELLIB compiled by clang for their PDBs, once with GCC alone; the two side by side.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" --build-depends "${windows_packages[@]}"
cd "$root"
# Builds and tests the preset $1.
build_and_test() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
  # The prefix is set up once, before the tests start many Wine processes at a time, and one
  # server serves them all.
  keep_wine_server "$root/build/$1"
  # The wrapper of the tests names each program it ran again after Wine faulted.
  local reruns="$root/build/$1/wine-reruns.log" status=0
  rm -f "$reruns"
  ctest --preset "$1" -j "$jobs" || status=$?
  [ ! -s "$reruns" ] || { echo "ran again after Wine faulted:" && cat "$reruns"; }
  echo "build/$1: $(cat "$reruns" 2>/dev/null | wc -l) programs ran again after Wine faulted"
  return "$status"
}
side_by_side windows-debug 'build_and_test windows-debug' windows-gcc 'build_and_test windows-gcc'
