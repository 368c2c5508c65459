#!/usr/bin/env bash
# Cross-builds the 32-bit Windows DLLs, example and tests with MinGW-w64, and runs every test
# under Wine, in a Wine prefix inside each build folder: once as the release builds them, the
# library and VELLIB compiled by clang for their PDBs, once with GCC alone.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" "${base_packages[@]}" "${windows_packages[@]}"
cd "$root"
for preset in windows-debug windows-gcc; do
  echo "--- $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  # The prefix is set up once, before the tests start many Wine processes at a time, and one
  # server serves them all.
  keep_wine_server "$root/build/$preset"
  ctest --preset "$preset" -j "$jobs"
done
