#!/usr/bin/env bash
# Builds with clang under AddressSanitizer and UndefinedBehaviorSanitizer, then under
# ThreadSanitizer (the presets asan and tsan), the two side by side, and runs every test in each
# build; any report fails the run.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" --build-depends clang
bash "$root/scripts/require-packages.sh" "$(clang_runtime_package)"
cd "$root"
side_by_side asan 'cmake --workflow --preset asan' tsan 'cmake --workflow --preset tsan'
