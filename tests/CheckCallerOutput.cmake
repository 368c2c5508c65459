# Runs the command after "--" and fails unless it exits with EXIT and its standard output
# holds, byte for byte, the lines of LINES (separated by the two characters \n), each ending
# as the caller's platform ends text lines (EOL: CRLF or LF).
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/CommandLine.cmake)

if(EOL STREQUAL "CRLF")
  string(ASCII 13 10 eol)
else()
  string(ASCII 10 eol)
endif()
# Through a file read as bytes: an output variable or a text read would lose the CRs.
execute_process(COMMAND ${command} OUTPUT_FILE ${OUTPUT} ERROR_VARIABLE diagnostic RESULT_VARIABLE status)
file(READ ${OUTPUT} output_bytes HEX)
string(REPLACE "\\n" "${eol}" expected "${LINES}\\n")
string(HEX "${expected}" expected_bytes)
if(NOT status STREQUAL EXIT OR NOT output_bytes STREQUAL expected_bytes)
  message(FATAL_ERROR "${command}\nexit status ${status}, expected ${EXIT}\noutput:\n${output_bytes}\n"
                      "expected:\n${expected_bytes}\nstandard error:\n${diagnostic}")
endif()
