#!/usr/bin/env bash
# Builds and runs every test, leg by leg. Every leg runs even when an earlier one failed; the
# run ends with one line per leg and fails when any leg failed.
set -uo pipefail
source "$(dirname "$0")/common.sh"
cd "$root"

summary=()
failed=0
# Runs a leg: its name, then its command.
leg() {
  local name=$1 started=$SECONDS status=0
  shift
  echo "=== $name: $*"
  "$@" || status=$?
  local took="$((SECONDS - started)) s"
  if [ "$status" -eq 0 ]; then
    summary+=("$(printf 'passed  %-12s %6s' "$name" "$took")")
  else
    summary+=("$(printf 'FAILED  %-12s %6s  (exit status %d)' "$name" "$took" "$status")")
    failed=1
  fi
}

leg packages bash scripts/require-packages.sh "${base_packages[@]}" "${leg_packages[@]}"
leg default cmake --workflow --preset default
leg shuffled bash scripts/test-shuffled.sh
leg release bash scripts/test-release.sh
leg reproducible bash scripts/test-reproducible.sh
leg example bash scripts/run-example.sh
leg readme bash scripts/test-readme.sh
leg windows bash scripts/test-windows.sh
leg i386 bash scripts/test-i386.sh
leg sanitizers bash scripts/test-sanitizers.sh
leg memcheck bash scripts/test-memcheck.sh
leg fuzz bash scripts/test-fuzz.sh
leg lint bash scripts/test-lint.sh

echo "=== summary"
printf '%s\n' "${summary[@]}"
exit "$failed"
