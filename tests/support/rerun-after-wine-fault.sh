#!/bin/sh
# Runs a test program under Wine: the command line given, "wine" first. Wine's exit, ending a
# thread that still waits (GoogleTest keeps one waiting for the main thread's end; a host's
# threads ended by the exit wait too), now and then goes wrong in Wine's own signal handling on a
# busy machine: Wine then dies of SIGSEGV or SIGKILL, whatever the program's own status. A fault
# in the program is a Windows exception, on which Wine ends the process with a status of its own.
# So the program runs once more only when Wine died so after the program showed that nothing it
# ran failed: GoogleTest's "[  PASSED  ]" with no "[  FAILED  ]", a listing of its tests, which
# runs none, or, for a program that is no GoogleTest program, a line of its output that matches
# ZELDIC_WINE_PASS (an extended regular expression), when set. Any other program's fault fails.
# Each program run again is named in the file ZELDIC_WINE_RERUNS, when set, a line each. A run's
# output is held back until it is the one kept: the tests are listed from it.
out=$(mktemp) && err=$(mktemp) || exit 1
trap 'rm -f "$out" "$err"' EXIT
# Whether the run whose output is in $out showed that nothing it ran failed.
passed() {
  case " $* " in *" --gtest_list_tests "*) return 0 ;; esac
  if [ -n "${ZELDIC_WINE_PASS:-}" ]; then
    tr -d '\r' <"$out" | grep -Eqx -e "$ZELDIC_WINE_PASS"
  else
    grep -q '^\[  PASSED  \]' "$out" && ! grep -q '^\[  FAILED  \]' "$out"
  fi
}
for run in 1 2; do
  "$@" >"$out" 2>"$err"
  status=$?
  if { [ "$status" -ne 139 ] && [ "$status" -ne 137 ]; } || [ "$run" -eq 2 ]; then
    break
  elif ! passed "$@"; then
    echo "Wine died of signal $((status - 128)); the program showed no pass, so it fails" >>"$err"
    break
  fi
  echo "Wine died of signal $((status - 128)) after the program passed; it runs again" >&2
  [ -z "${ZELDIC_WINE_RERUNS:-}" ] || { echo "$*" | tr '\n' ' ' && echo; } >>"$ZELDIC_WINE_RERUNS"
done
cat "$out"
cat "$err" >&2
exit "$status"
