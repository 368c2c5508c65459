#!/usr/bin/env bash
# Builds and runs every test, leg by leg. The package set-up runs first and alone; then the legs
# that share nothing run side by side, a leg that needs another's build after it, each with its
# output in build/logs/LEG.log. The packages installed on this machine and their own tests run
# beside them only in an overlay of the machine's root, and otherwise last and alone, since every
# other leg could find them there in place of its own build. Every leg runs even when another
# failed; a failing leg's log end is shown as it ends, and the run ends with one line per leg and
# fails when any leg failed.
# ZELDIC_LEGS_AT_ONCE sets how many legs run at a time: by default half the cores, at least one.
set -uo pipefail
# The test runs a leg's ctest starts: the caller's, or the leg's share of the cores.
callers_ctest_level=${CTEST_PARALLEL_LEVEL:-}
source "$(dirname "$0")/common.sh"
cd "$root"

cores=$jobs
at_once=${ZELDIC_LEGS_AT_ONCE:-$(((cores + 1) / 2))}
[ "$at_once" -ge 1 ] 2>/dev/null || { echo "ZELDIC_LEGS_AT_ONCE must be a whole number above 0" >&2; exit 2; }
# Each leg builds with twice its share of the cores, as part of every leg's time goes to
# running tests one or a few at a time, capped at every core.
leg_jobs=$(((2 * cores + at_once - 1) / at_once))
leg_jobs=$((leg_jobs > cores ? cores : leg_jobs))
logs="$root/build/logs"
mkdir -p "$logs"

names=()
declare -A after=() commands=() status=() took=()
# Declares a leg: its name, the legs it runs after (a space-separated list, maybe empty), then
# its command.
leg() {
  names+=("$1")
  after[$1]=$2
  commands[$1]=$(printf '%q ' "${@:3}")
  commands[$1]=${commands[$1]% }
}

# Starts a leg in the background, in a process group of its own, with its output in its log.
declare -A pid_of=() started=()
start() {
  local name=$1
  started[$name]=$SECONDS
  echo "=== $name: ${commands[$name]}"
  (
    export ZELDIC_JOBS=$leg_jobs CMAKE_BUILD_PARALLEL_LEVEL=$leg_jobs
    export CTEST_PARALLEL_LEVEL=${callers_ctest_level:-$leg_jobs}
    eval "exec ${commands[$name]}"
  ) >"$logs/$name.log" 2>&1 </dev/null &
  pid_of[$!]=$name
  status[$name]=running
}

# Notes the end of the leg of process $1 with exit status $2, showing its log's end on failure.
finish() {
  local name=${pid_of[$1]}
  unset "pid_of[$1]"
  status[$name]=$2
  took[$name]=$((SECONDS - started[$name]))
  if [ "$2" -eq 0 ]; then
    echo "--- $name passed (${took[$name]} s)"
  else
    echo "--- $name FAILED (${took[$name]} s, exit status $2); the end of build/logs/$name.log:"
    tail -n 60 "$logs/$name.log"
  fi
}

# Legs still running when the run is cut short end with it.
stop_running() {
  local pid
  for pid in "${!pid_of[@]}"; do
    kill -TERM -- "-$pid" 2>/dev/null || true
  done
}
on_exit stop_running
trap 'exit 130' INT TERM

# Runs the legs declared, at most $1 at a time, each as soon as the legs it runs after ended
# (passed or not), in the order declared: the longest chains first.
run_legs() {
  local limit=$1 name before ready pid code
  set -m # each leg in a process group of its own, so that stopping it stops its children
  while :; do
    for name in "${names[@]}"; do
      [ -z "${status[$name]:-}" ] && [ ${#pid_of[@]} -lt "$limit" ] || continue
      ready=1
      for before in ${after[$name]}; do
        case ${status[$before]:-} in '' | running) ready=0 ;; esac
      done
      [ "$ready" -eq 0 ] || start "$name"
    done
    [ ${#pid_of[@]} -gt 0 ] || break
    code=0
    wait -n -p pid "${!pid_of[@]}" || code=$?
    finish "$pid" "$code"
  done
  set +m
}

summary_order=()
# Runs the legs declared so far, at most $1 at a time, and forgets them.
run_declared() {
  run_legs "$1"
  summary_order+=("${names[@]}")
  names=()
}

# Alone: every leg's packages, installed with one update of apt's lists.
leg packages "" bash scripts/require-packages.sh --build-depends "${leg_packages[@]}"
run_declared 1

# Side by side, the longest first. shuffled and memcheck use the default build, so they run
# after it, and coinstall the Debian packages of release and i386. The lint, which keeps every
# core it gets busy, takes a job for each core at a lower priority: it fills the cores that the
# others leave idle.
leg i386 "" bash scripts/test-i386.sh build
leg lint "" nice -n 10 env ZELDIC_JOBS="$cores" bash scripts/test-lint.sh
leg windows "" bash scripts/test-windows.sh
leg readme "" bash scripts/test-readme.sh
leg release "" bash scripts/test-release.sh build
leg default "" cmake --workflow --preset default
leg shuffled "default" bash scripts/test-shuffled.sh
leg memcheck "shuffled" bash scripts/test-memcheck.sh
leg sanitizers "" bash scripts/test-sanitizers.sh
leg reproducible "" bash scripts/test-reproducible.sh
leg fuzz "" bash scripts/test-fuzz.sh
leg example "" bash scripts/run-example.sh
leg coinstall "release i386" bash scripts/test-i386.sh coinstall build/release
# The release leg's packages installed and tested: beside the others in an overlay of the
# machine's root, where they stay out of the other builds; else last and alone, on the system.
autopkgtest=(bash scripts/test-release.sh autopkgtest)
if root_overlay_works; then
  leg autopkgtest "release" "${autopkgtest[@]}"
  run_declared "$at_once"
else
  run_declared "$at_once"
  leg autopkgtest "" "${autopkgtest[@]}"
  run_declared 1
fi

echo "=== summary (legs at a time: $at_once, jobs each: $leg_jobs; their output is in build/logs/)"
failed=0
for name in "${summary_order[@]}"; do
  if [ "${status[$name]}" -eq 0 ]; then
    printf 'passed  %-12s %6s\n' "$name" "${took[$name]} s"
  else
    printf 'FAILED  %-12s %6s  (exit status %d)\n' "$name" "${took[$name]} s" "${status[$name]}"
    failed=1
  fi
done
exit "$failed"
