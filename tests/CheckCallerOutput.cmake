# Runs the command after "--" and fails unless it exits with EXIT and its standard output
# holds, byte for byte, the lines of LINES (separated by the two characters \n), each ending
# as the caller's platform ends text lines (EOL: CRLF or LF), in ENCODING (UTF-16LE, or by
# default their own bytes). When ERRORS is given, standard error, read in the same encoding,
# must match that regular expression.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/CommandLine.cmake)

if(EOL STREQUAL "CRLF")
  string(ASCII 13 10 eol)
else()
  string(ASCII 10 eol)
endif()
# Through files read as bytes: an output variable or a text read would lose the CRs.
execute_process(COMMAND ${command} OUTPUT_FILE ${OUTPUT} ERROR_FILE ${OUTPUT}.err RESULT_VARIABLE status)
file(READ ${OUTPUT} output_bytes HEX)
file(READ ${OUTPUT}.err error_bytes HEX)
string(REPLACE "\\n" "${eol}" expected "${LINES}\\n")
string(HEX "${expected}" expected_bytes)
if(ENCODING STREQUAL "UTF-16LE")
  # The expected text is ASCII: each byte a unit of its own.
  string(REGEX REPLACE "(..)" "\\100" expected_bytes "${expected_bytes}")
  string(REGEX REPLACE "(..)00" "\\1" error_bytes "${error_bytes}")
endif()
# Standard error as text again, for the message and the match.
set(diagnostic "")
string(LENGTH "${error_bytes}" length)
set(at 0)
while(at LESS length)
  string(SUBSTRING "${error_bytes}" ${at} 2 byte)
  math(EXPR code "0x${byte}")
  string(ASCII ${code} character)
  string(APPEND diagnostic "${character}")
  math(EXPR at "${at} + 2")
endwhile()
if(NOT status STREQUAL EXIT OR NOT output_bytes STREQUAL expected_bytes
   OR (DEFINED ERRORS AND NOT diagnostic MATCHES "${ERRORS}"))
  message(FATAL_ERROR "${command}\nexit status ${status}, expected ${EXIT}\noutput:\n${output_bytes}\n"
                      "expected:\n${expected_bytes}\nstandard error:\n${diagnostic}\n"
                      "expected to match: ${ERRORS}")
endif()
