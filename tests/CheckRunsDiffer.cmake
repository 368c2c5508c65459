# Runs the command after "--" twice and fails unless both succeed and print different lines.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/CommandLine.cmake)

foreach(run first second)
  execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE ${run} OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0 OR ${run} STREQUAL "")
    message(FATAL_ERROR "${command}\nexit status ${status}, output: ${${run}}")
  endif()
endforeach()
if(first STREQUAL second)
  message(FATAL_ERROR "${command}\nprinted ${first} in both runs")
endif()
