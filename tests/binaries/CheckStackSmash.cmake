# Fails unless CALLER, run under EMULATOR, ends when its stack protector finds the buffer it
# overran: with the status of a failed cookie check, STATUS_STACK_BUFFER_OVERRUN (0xC0000409,
# of which a Wine process's exit status keeps the low byte, 9), and before it writes its line.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${EMULATOR} ${CALLER} 0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status STREQUAL "9" OR output MATCHES "copied")
  message(FATAL_ERROR "the overrun ended the caller with ${status}, not the status of a failed cookie check:\n${output}${errors}")
endif()
