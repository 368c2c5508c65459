#!/usr/bin/env bash
# Builds the 32-bit Windows DLLs (Release) with the load-cycle program and runs it under Wine,
# in a Wine prefix inside its build folder. Extra arguments go to the program (the number of cycles).
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"

bash "$root/scripts/require-packages.sh" "${base_packages[@]}" "${windows_packages[@]}"
build="$root/build/windows-bench"
(cd "$root" && cmake --preset windows-bench >/dev/null)
cmake --build "$build" -j "$jobs" --target zeldic_load_cycles
keep_wine_server "$build"
in_wine_prefix "$build" wine "$build/bin/zeldic_load_cycles.exe" "$@"
