#!/bin/sh
# Runs a test program under Wine: the command line given, "wine" first. Wine's exit, ending a
# thread that still waits (GoogleTest keeps one waiting for the main thread's end), now and then
# faults in Wine's own signal handling on a busy machine: Wine then dies of SIGSEGV, whatever the
# program's own status. A fault in the program is a Windows exception, on which Wine ends the
# process with a status of its own. So the program runs once more only when Wine died of SIGSEGV
# after the program showed that nothing it ran failed: GoogleTest's "[  PASSED  ]" with no
# "[  FAILED  ]", or a listing of its tests, which runs none. Any other program's fault fails.
# Each program run again is named in the file ZELDIC_WINE_RERUNS, when set, a line each. A run's
# output is held back until it is the one kept: the tests are listed from it.
out=$(mktemp) && err=$(mktemp) || exit 1
trap 'rm -f "$out" "$err"' EXIT
# Whether the run whose output is in $out showed that nothing it ran failed.
passed() {
  case " $* " in *" --gtest_list_tests "*) return 0 ;; esac
  grep -q '^\[  PASSED  \]' "$out" && ! grep -q '^\[  FAILED  \]' "$out"
}
for run in 1 2; do
  "$@" >"$out" 2>"$err"
  status=$?
  if [ "$status" -ne 139 ] || [ "$run" -eq 2 ]; then
    break
  elif ! passed "$@"; then
    echo "Wine died of a segmentation fault; the program showed no pass, so it fails" >>"$err"
    break
  fi
  echo "Wine died of a segmentation fault after every test passed; the program runs again" >&2
  [ -z "${ZELDIC_WINE_RERUNS:-}" ] || { echo "$*" | tr '\n' ' ' && echo; } >>"$ZELDIC_WINE_RERUNS"
done
cat "$out"
cat "$err" >&2
exit "$status"
