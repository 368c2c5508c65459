#!/usr/bin/env bash
# Builds with clang under AddressSanitizer and UndefinedBehaviorSanitizer (asan), and under
# ThreadSanitizer (tsan), and runs every test in each build; any report fails the run.
# Usage: bash scripts/test-sanitizers.sh [asan|tsan]... (both by default, one after the other).
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" --build-depends clang
bash "$root/scripts/require-packages.sh" "$(clang_runtime_package)"
cd "$root"
asan_step() { cmake --workflow --preset asan; }
tsan_step() { cmake --workflow --preset tsan; }
steps asan tsan -- "$@"
