#!/bin/sh
# Runs a test program under Wine: the command line given, "wine" first. It runs once more only
# if Wine itself died of a segmentation fault. Wine's exit, ending a thread that still waits
# (GoogleTest keeps one waiting for the main thread's end), now and then faults in Wine's own
# signal handling on a busy machine, after every test has passed. A fault in the program is a
# Windows exception, on which Wine ends the process with a status of its own, never SIGSEGV.
# A run's output is held back until it is the one kept: the tests are listed from it.
out=$(mktemp) && err=$(mktemp) || exit 1
trap 'rm -f "$out" "$err"' EXIT
for run in 1 2; do
  "$@" >"$out" 2>"$err"
  status=$?
  if [ "$status" -ne 139 ] || [ "$run" -eq 2 ]; then
    break
  fi
  echo "Wine died of a segmentation fault; the program runs again" >&2
done
cat "$out"
cat "$err" >&2
exit "$status"
