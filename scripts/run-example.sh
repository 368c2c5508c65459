#!/usr/bin/env bash
# Builds the library and runs the example caller on its bundled sample file.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" cmake ninja-build g++
(cd "$root" && cmake --preset example >/dev/null && cmake --build --preset example -j "$jobs" >/dev/null)
"$root/build/example/bin/zeldic-lookup" "$@"
