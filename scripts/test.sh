#!/usr/bin/env bash
# Builds and runs every test, leg by leg; or, given names, those legs (or parts of legs) and the
# parts they need. `--list` names the legs and their parts.
# Usage: bash scripts/test.sh [--list | LEG-OR-PART...]
# Each part of a leg is one command, with its output in build/logs/PART.log. The package set-up
# runs first; then the parts run side by side, ZELDIC_LEGS_AT_ONCE at a time (by default half the
# cores, at least two), each as soon as the parts it comes after have ended, in the order
# declared: the longest chains first. A part that needs another's product is not run when that
# one did not pass. A script that cannot make its check says "not run: REASON" and exits 77; its
# lines "note: TEXT" go into the summary too.
# Every 30 s the parts still running show their log's last line; a failed part shows the end of
# its own log. The run ends with one line per leg and fails when any part failed.
set -uo pipefail
# The test runs a part's ctest starts: the caller's, or the part's share of the cores.
callers_ctest_level=${CTEST_PARALLEL_LEVEL:-}
source "$(dirname "$0")/common.sh"
cd "$root"

cores=$jobs
# Two at least, so that on a machine of two cores one part's build fills the time that another
# spends waiting on its tests.
at_once=${ZELDIC_LEGS_AT_ONCE:-$((cores > 3 ? (cores + 1) / 2 : 2))}
[ "$at_once" -ge 1 ] 2>/dev/null || { echo "ZELDIC_LEGS_AT_ONCE must be a whole number above 0" >&2; exit 2; }
# Each part builds with twice its share of the cores, as part of every part's time goes to
# running tests one or a few at a time, capped at every core.
part_jobs=$(((2 * cores + at_once - 1) / at_once))
part_jobs=$((part_jobs > cores ? cores : part_jobs))
logs="$root/build/logs"
not_run_status=77

legs=() parts=()
declare -A about=() leg_of=() after=() needs=() last=() commands=()
# Declares a leg: its name and what it checks. The parts declared next are its own.
leg() {
  legs+=("$1")
  about[$1]=$2
}
# Declares a part of the last leg declared: part NAME [after:PART]... [needs:PART]... [last] --
# COMMAND... It starts once the package set-up and the parts named after "after:" and "needs:"
# ended, and is not run when one it needs did not pass; "last" runs it alone, once every other
# part ended.
part() {
  local name=$1 word
  shift
  parts+=("$name")
  leg_of[$name]=${legs[-1]}
  after[$name]="" needs[$name]="" last[$name]=""
  [ "$name" = packages ] || after[$name]=" packages"
  while [ "$1" != -- ]; do
    word=$1
    shift
    case $word in
      after:*) after[$name]+=" ${word#after:}" ;;
      needs:*) needs[$name]+=" ${word#needs:}" ;;
      last) last[$name]=1 ;;
    esac
  done
  shift
  commands[$name]=$(printf '%q ' "$@")
  commands[$name]=${commands[$name]% }
}

leg packages "every leg's Debian packages, installed with one update of apt's lists"
part packages -- bash scripts/require-packages.sh --build-depends "${leg_packages[@]}"
# The longest chains first.
leg release "the Debian source and binary packages, with every test; their contents, lintian, hardening-check, the ABI; built again without the tests while their build dependencies are hidden"
part release-debs -- bash scripts/test-release.sh debs
part release-checks needs:release-debs -- bash scripts/test-release.sh checks
part nocheck-profile needs:release-debs -- bash scripts/test-release.sh nocheck-profile
part nocheck-option needs:release-debs -- bash scripts/test-release.sh nocheck-option
# The packages installed on this machine and their own tests: in an overlay of the machine's
# root, where they stay out of the other builds, as soon as the packages are built; else last
# and alone, on the system, as every other build could find them there in place of its own.
leg autopkgtest "the Debian packages installed on this machine and their own tests (debian/tests)"
if root_overlay_works; then
  part autopkgtest needs:release-debs -- bash scripts/test-release.sh autopkgtest
else
  part autopkgtest needs:release-debs last -- bash scripts/test-release.sh autopkgtest
fi
leg i386 "32-bit Linux: every test through the preset and through docs/building.md's commands, then the i386 Debian packages, checked"
part i386-preset -- bash scripts/test-i386.sh preset
part i386-plain -- bash scripts/test-i386.sh plain
part i386-debs -- bash scripts/test-i386.sh debs
leg coinstall "the amd64 and i386 packages installed side by side in a scratch dpkg root, then removed"
part coinstall needs:release-debs needs:i386-debs -- bash scripts/test-i386.sh coinstall build/release
leg windows "32-bit Windows under Wine: every test in Debug (the library compiled by clang for its PDBs), with GCC alone, and in Release, the build that ships"
part windows-debug -- bash scripts/test-windows.sh debug
part windows-gcc -- bash scripts/test-windows.sh gcc
part windows-release -- bash scripts/test-windows.sh release
# The lint, which keeps every core it gets busy, takes a job for each core at a lower priority:
# it fills the cores that the others leave idle.
leg lint "clang-format and clang-tidy on our own sources"
part lint -- nice -n 10 env ZELDIC_JOBS="$cores" bash scripts/test-lint.sh
leg readme "the README's build, test and install commands as written, its Windows commands, the build against the maker's SDK and the MinGW caller line"
part readme-plain -- bash scripts/test-readme.sh plain
part readme-windows -- bash scripts/test-readme.sh windows
leg default "the default workflow: Debug with GCC, every test"
part default -- cmake --workflow --preset default
leg shuffled "the default build's test programs, three times each in shuffled orders"
part shuffled after:default -- bash scripts/test-shuffled.sh
leg memcheck "the example caller of the default build under valgrind's memcheck"
part memcheck after:shuffled -- bash scripts/test-memcheck.sh
leg sanitizers "every test under AddressSanitizer with UndefinedBehaviorSanitizer, and under ThreadSanitizer"
part asan -- bash scripts/test-sanitizers.sh asan
part tsan -- bash scripts/test-sanitizers.sh tsan
leg reproducible "the release artifacts built twice, the second under another path, file system, time, time zone, locale, umask and user, and compared"
part reproducible-1 -- bash scripts/test-reproducible.sh first
part reproducible-2 -- bash scripts/test-reproducible.sh second
part reproducible needs:reproducible-1 needs:reproducible-2 -- bash scripts/test-reproducible.sh compare
leg fuzz "the package file parser under libFuzzer: the seeds, the kept regressions, then a minute of fuzzing"
part fuzz -- bash scripts/test-fuzz.sh
leg example "the README's first command: the example caller on its sample"
part example -- bash scripts/run-example.sh

if [ "${1:-}" = --list ]; then
  for name in "${legs[@]}"; do
    printf '%s: %s\n' "$name" "${about[$name]}"
    for part in "${parts[@]}"; do
      [ "${leg_of[$part]}" = "$name" ] || continue
      printf '  %-16s %s\n' "$part" "${commands[$part]}"
      [ -z "${after[$part]# packages}" ] || printf '  %-16s after:%s\n' "" "${after[$part]# packages}"
      [ -z "${needs[$part]}" ] || printf '  %-16s needs:%s\n' "" "${needs[$part]}"
    done
  done
  exit 0
fi

# The parts to run: every one, or those of the legs and parts named, with the packages and the
# parts they need.
declare -A chosen=()
choose() {
  local part=$1 before
  [ -z "${chosen[$part]:-}" ] || return 0
  chosen[$part]=1
  for before in ${needs[$part]}; do choose "$before"; done
}
if [ $# -eq 0 ]; then
  for part in "${parts[@]}"; do chosen[$part]=1; done
else
  choose packages
  for name in "$@"; do
    found=0
    for part in "${parts[@]}"; do
      [ "$part" = "$name" ] || [ "${leg_of[$part]}" = "$name" ] || continue
      choose "$part"
      found=1
    done
    [ "$found" -eq 1 ] || { echo "no leg or part named $name: bash scripts/test.sh --list names them" >&2; exit 2; }
  done
fi
mkdir -p "$logs"

declare -A status=() started=() took=() reason=() pid_of=()
# Starts a part in the background, in a process group of its own, with its output in its log.
start() {
  local name=$1
  started[$name]=$SECONDS
  echo "=== $name: ${commands[$name]}"
  (
    export ZELDIC_JOBS=$part_jobs CMAKE_BUILD_PARALLEL_LEVEL=$part_jobs
    export CTEST_PARALLEL_LEVEL=${callers_ctest_level:-$part_jobs}
    eval "exec ${commands[$name]}"
  ) >"$logs/$name.log" 2>&1 </dev/null &
  pid_of[$!]=$name
  status[$name]=running
}

# Notes the end of the part of process $1 with exit status $2; a failed one shows its log's end.
finish() {
  local name=${pid_of[$1]}
  unset "pid_of[$1]"
  took[$name]=$((SECONDS - started[$name]))
  if [ "$2" -eq 0 ]; then
    status[$name]=passed
    echo "--- $name passed (${took[$name]} s)"
  elif [ "$2" -eq "$not_run_status" ]; then
    status[$name]="not run"
    reason[$name]=$(sed -n 's/^not run: //p' "$logs/$name.log" | tail -n 1)
    echo "--- $name not run: ${reason[$name]}"
  else
    status[$name]=FAILED
    reason[$name]="exit status $2, build/logs/$name.log"
    echo "--- $name FAILED (${took[$name]} s, exit status $2); the end of build/logs/$name.log:"
    tail -n 60 "$logs/$name.log"
  fi
}

# Whether part $1 may start now (0), waits (1), or is not run, as a part it needs did not pass (2).
ready() {
  local name=$1 before other
  for before in ${after[$name]} ${needs[$name]}; do
    [ -z "${chosen[$before]:-}" ] && continue
    case ${status[$before]:-} in '' | running) return 1 ;; esac
  done
  for before in ${needs[$name]}; do
    case ${status[$before]} in
      passed) continue ;;
      FAILED) reason[$name]="needs $before, which failed" ;;
      *) reason[$name]="needs $before, which was not run" ;;
    esac
    status[$name]="not run" took[$name]=0
    echo "--- $name not run: ${reason[$name]}"
    return 2
  done
  if [ -n "${last[$name]}" ]; then
    [ ${#pid_of[@]} -eq 0 ] || return 1
    for other in "${!chosen[@]}"; do
      [ "$other" = "$name" ] || [ -n "${status[$other]:-}" ] || return 1
    done
  fi
}

# What the parts running for 30 s or more are doing: the last line of each one's log.
show_progress() {
  local name line
  for name in "${pid_of[@]}"; do
    [ $((SECONDS - started[$name])) -ge 30 ] || continue
    line=$(tail -n 1 "$logs/$name.log" 2>/dev/null | tr -d '\r')
    echo "... $name ($((SECONDS - started[$name])) s): ${line:-(nothing written yet)}" | cut -c 1-120
  done
}

# Parts still running when the run is cut short end with it.
ticker=""
stop_running() {
  local pid
  for pid in "${!pid_of[@]}"; do
    kill -TERM -- "-$pid" 2>/dev/null || true
  done
  [ -z "$ticker" ] || kill "$ticker" 2>/dev/null || true
}
on_exit stop_running
trap 'exit 130' INT TERM

set -m # each part in a process group of its own, so that stopping it stops its children
while :; do
  # Until no part starts or is found not to run: one found so frees those after it.
  changed=1
  while [ "$changed" -eq 1 ]; do
    changed=0
    for name in "${parts[@]}"; do
      [ -n "${chosen[$name]:-}" ] && [ -z "${status[$name]:-}" ] && [ ${#pid_of[@]} -lt "$at_once" ] || continue
      code=0
      ready "$name" || code=$?
      [ "$code" -eq 1 ] || changed=1
      [ "$code" -ne 0 ] || start "$name"
    done
  done
  [ ${#pid_of[@]} -gt 0 ] || break
  [ -n "$ticker" ] || { sleep 30 & ticker=$!; }
  code=0
  wait -n -p pid "${!pid_of[@]}" "$ticker" || code=$?
  if [ "$pid" = "$ticker" ]; then
    ticker=""
    show_progress
  else
    finish "$pid" "$code"
  fi
done
set +m
[ -z "$ticker" ] || kill "$ticker" 2>/dev/null

echo "=== summary (parts at a time: $at_once, jobs each: $part_jobs; their output is in build/logs/)"
failed=0
for name in "${legs[@]}"; do
  leg_status="" notes=() first="" end=0
  for part in "${parts[@]}"; do
    [ "${leg_of[$part]}" = "$name" ] && [ -n "${chosen[$part]:-}" ] || continue
    case ${status[$part]}/$leg_status in
      FAILED/*) leg_status=FAILED ;;
      passed/ | "passed/not run") leg_status=passed ;;
      "not run/") leg_status="not run" ;;
    esac
    [ "${status[$part]}" = passed ] || notes+=("$part ${status[$part]}: ${reason[$part]}")
    mapfile -t -O "${#notes[@]}" notes < <(sed -n 's/^note: //p' "$logs/$part.log" 2>/dev/null)
    [ -n "${started[$part]:-}" ] || continue
    [ -n "$first" ] && [ "$first" -le "${started[$part]}" ] || first=${started[$part]}
    [ $((started[$part] + took[$part])) -le "$end" ] || end=$((started[$part] + took[$part]))
  done
  [ -n "$leg_status" ] || continue
  [ "$leg_status" != FAILED ] || failed=1
  printf '%-8s %-13s %5s s\n' "$leg_status" "$name" "$((end - ${first:-$end}))"
  for note in "${notes[@]}"; do
    printf '           %s\n' "$note"
  done
done
exit "$failed"
