# Runs the command after "--" RUNS times, each run once: each must exit 0 within TIMEOUT seconds
# with a standard output of one line that matches LINE (its line end CR LF or LF) and, when
# ERRORS is given, a standard error that matches ERRORS. A run that hangs fails the test.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/CommandLine.cmake)

foreach(run RANGE 1 ${RUNS})
  execute_process(COMMAND ${command} OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status
                  TIMEOUT ${TIMEOUT})
  if(NOT status STREQUAL "0" OR NOT output MATCHES "^(${LINE})\r?\n$"
     OR (DEFINED ERRORS AND NOT errors MATCHES "${ERRORS}"))
    message(FATAL_ERROR "${command}\nrun ${run} of ${RUNS}: exit status ${status}, expected 0 within ${TIMEOUT} s\n"
                        "output:\n${output}\nexpected to match: ^(${LINE})\\r?\\n$\n"
                        "standard error:\n${errors}\nexpected to match: ${ERRORS}")
  endif()
endforeach()
