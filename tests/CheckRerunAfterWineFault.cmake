# The wrapper WRAPPER, which runs a test program again after Wine faults, on a stand-in program
# in the folder FOLDER. Each case: what the program does on each run, split by commas ("fault"
# dies of SIGSEGV, a number exits with it), then the status, the output and the number of runs
# the wrapper must give. Each run prints its number first, so an output kept from a faulted run
# shows.
set(cases
  "fault,0|0|run 2|2"
  "3|3|run 1|1"
  "fault,fault,0|139|run 2|2")
set(program [=[
ulimit -c 0
runs=$1; shift
n=$(($(cat "$runs") + 1)); echo "$n" >"$runs"; shift $((n - 1))
echo "run $n"
if [ "$1" = fault ]; then kill -SEGV $$; fi
exit "$1"
]=])
file(MAKE_DIRECTORY ${FOLDER})
set(runs ${FOLDER}/runs)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  string(REPLACE "," ";" case "${case}")
  list(GET case -3 status)
  list(GET case -2 output)
  list(GET case -1 count)
  list(REMOVE_AT case -1 -2 -3)
  file(WRITE ${runs} 0)
  execute_process(COMMAND sh ${WRAPPER} sh -c "${program}" program ${runs} ${case}
    RESULT_VARIABLE got_status OUTPUT_VARIABLE got_output OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(READ ${runs} got_count)
  string(STRIP "${got_count}" got_count)
  if(NOT got_status STREQUAL status OR NOT got_output STREQUAL output OR NOT got_count STREQUAL count)
    message(SEND_ERROR "runs ${case}: status ${got_status}, output \"${got_output}\", ${got_count} runs; "
      "expected status ${status}, output \"${output}\", ${count} runs")
  endif()
endforeach()
