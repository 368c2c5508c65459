# The wrapper WRAPPER, which runs a test program again after Wine faults, on a stand-in program
# in the folder FOLDER. Each case: the program's arguments, what it does on each run, split by
# commas ("fault" dies of SIGSEGV, "killed" of SIGKILL, a number exits with it, each after
# printing what GoogleTest prints when its tests "passed" or "failed", or a program's own line
# "found at exit", or nothing), then the status, the first line of the output and the number of
# runs the wrapper must give, the programs it names as run again, and the line that marks a pass
# of a program that is no GoogleTest program (ZELDIC_WINE_PASS), if any. Each run prints its
# number first, so an output kept from a faulted run shows.
cmake_minimum_required(VERSION 3.25)
set(cases
  "-|passed:fault,passed:0|0|run 2|2|1|"
  "-|passed:killed,passed:0|0|run 2|2|1|"
  "-|3|3|run 1|1|0|"
  "-|passed:fault,passed:fault|139|run 2|2|1|"
  "-|failed:fault,passed:0|139|run 1|1|0|"
  "-|fault,0|139|run 1|1|0|"
  "--gtest_list_tests|fault,0|0|run 2|2|1|"
  "-|found:killed,found:0|0|run 2|2|1|(not )?found at exit"
  "-|found:killed,found:0|137|run 1|1|0|"
  "-|killed,0|137|run 1|1|0|(not )?found at exit")
set(program [=[
ulimit -c 0
runs=$1 arguments=$2; shift 2
n=$(($(cat "$runs") + 1)); echo "$n" >"$runs"; shift $((n - 1))
echo "run $n"
case $1 in
  passed:*) echo "[  PASSED  ] 1 test." ;;
  failed:*) echo "[  PASSED  ] 1 test." && echo "[  FAILED  ] 1 test, listed below:" ;;
  found:*) printf 'found at exit\r\n' ;;
esac
case ${1#*:} in
  fault) kill -SEGV $$ ;;
  killed) kill -KILL $$ ;;
esac
exit "${1#*:}"
]=])
file(MAKE_DIRECTORY ${FOLDER})
set(runs ${FOLDER}/runs)
# Named by every case in turn: each names a program once more.
set(reruns ${FOLDER}/reruns)
file(REMOVE ${reruns})
set(rerun_total 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(POP_FRONT case arguments actions status output count rerun_count pass)
  string(REPLACE "," ";" actions "${actions}")
  if(pass)
    set(pass "ZELDIC_WINE_PASS=${pass}")
  else()
    set(pass --unset=ZELDIC_WINE_PASS)
  endif()
  file(WRITE ${runs} 0)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${pass} ZELDIC_WINE_RERUNS=${reruns}
      sh ${WRAPPER} sh -c "${program}" program ${runs} ${arguments} ${actions}
    RESULT_VARIABLE got_status OUTPUT_VARIABLE got_output)
  string(REGEX MATCH "^[^\n]*" got_output "${got_output}")
  file(READ ${runs} got_count)
  string(STRIP "${got_count}" got_count)
  # Lines counted by their ends: a line names a command, whose path may hold any byte.
  set(named "")
  if(EXISTS ${reruns})
    file(READ ${reruns} named)
  endif()
  string(REGEX MATCHALL "\n" named "${named}")
  list(LENGTH named named_count)
  math(EXPR got_reruns "${named_count} - ${rerun_total}")
  set(rerun_total ${named_count})
  if(NOT got_status STREQUAL status OR NOT got_output STREQUAL output OR NOT got_count STREQUAL count
     OR NOT got_reruns STREQUAL rerun_count)
    message(SEND_ERROR "runs ${arguments} ${actions}: status ${got_status}, output \"${got_output}\", "
      "${got_count} runs, ${got_reruns} named as run again; expected status ${status}, output \"${output}\", "
      "${count} runs, ${rerun_count} named")
  endif()
endforeach()
