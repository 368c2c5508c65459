#!/usr/bin/env bash
# Cross-builds the 32-bit Windows DLLs, example and tests with MinGW-w64, and runs every test
# under Wine, in a Wine prefix inside each build folder: in Debug with the library and VELLIB
# compiled by clang for their PDBs (debug), in Debug with GCC alone (gcc), and in Release, the
# build that the .zip ships (release). Usage: bash scripts/test-windows.sh [debug|gcc|release]...
# (all three by default, one after another).
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" --build-depends "${windows_packages[@]}"
cd "$root"
# Builds and tests the preset $1.
build_and_test() {
  local preset=$1 reruns="$root/build/$1/wine-reruns.log" status=0
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  # The prefix is set up once, before the tests start many Wine processes at a time, and one
  # server serves them all.
  keep_wine_server "$root/build/$preset"
  # The wrapper of the tests names each program it ran again after Wine faulted.
  rm -f "$reruns"
  ctest --preset "$preset" -j "$jobs" || status=$?
  [ ! -s "$reruns" ] || { echo "ran again after Wine faulted:" && cat "$reruns"; }
  echo "note: build/$preset: $(cat "$reruns" 2>/dev/null | wc -l) programs ran again after Wine faulted"
  return "$status"
}
debug_step() { build_and_test windows-debug; }
gcc_step() { build_and_test windows-gcc; }
release_step() { build_and_test windows; }
steps debug gcc release -- "$@"
