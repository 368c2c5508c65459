# Runs the command after "--" and fails unless it exits with EXIT and its standard output
# and standard error match the regular expressions STDOUT and STDERR.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/CommandLine.cmake)

execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL EXIT OR NOT out MATCHES "${STDOUT}" OR NOT err MATCHES "${STDERR}")
  message(FATAL_ERROR "${command}\nexit status ${status}, expected ${EXIT}\n"
    "standard output, expected to match ${STDOUT}:\n${out}\n"
    "standard error, expected to match ${STDERR}:\n${err}")
endif()
