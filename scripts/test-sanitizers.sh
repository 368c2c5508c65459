#!/usr/bin/env bash
# Builds with clang under AddressSanitizer and UndefinedBehaviorSanitizer, then under
# ThreadSanitizer, and runs every test in each build; any report fails the run.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" "${base_packages[@]}" clang libclang-rt-14-dev
jobs=$((jobs > 6 ? 6 : jobs))

# Folder under build/, environment of the tests, compiler flags.
sanitized_build() {
  local build="$root/build/$1" environment=$2 flags=$3
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    "-DCMAKE_CXX_FLAGS=$flags -fno-omit-frame-pointer" >/dev/null
  cmake --build "$build" -j "$jobs"
  env $environment ctest --test-dir "$build" -j "$jobs" --output-on-failure
}

# -fsanitize=function is left out: the typeinfo it emits for function types would be
# exported by the libraries.
sanitized_build asan \
  "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1" \
  "-fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=all"
sanitized_build tsan "TSAN_OPTIONS=halt_on_error=1" "-fsanitize=thread"
