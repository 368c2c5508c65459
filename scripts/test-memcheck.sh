#!/usr/bin/env bash
# Runs the example caller under valgrind's memcheck, on its sample and on a broken file:
# any memory error or leak fails the run. The caller is that of the default build (Debug), which
# the test command has built by then.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" --build-depends valgrind
jobs_at_most 6
build="$root/build/default"
(cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default -j "$jobs" --target zeldic-lookup >/dev/null)

memory_errors=99
# Expected exit status of the example, then its arguments.
memcheck() {
  local expected=$1 status=0
  shift
  valgrind --quiet --error-exitcode=$memory_errors --leak-check=full --show-leak-kinds=definite,indirect,possible \
    --log-file="$build/memcheck.log" "$build/bin/zeldic-lookup" "$@" >/dev/null 2>&1 || status=$?
  if [ "$status" -ne "$expected" ]; then
    cat "$build/memcheck.log" >&2
    echo "memcheck: zeldic-lookup $* gave exit status $status, expected $expected" >&2
    exit 1
  fi
}
memcheck 0
memcheck 1 "$root/tests/data/malformed.pkg" Hydraulic Pressure
echo "memcheck: no memory errors and no leaks"
