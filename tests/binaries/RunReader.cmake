# Runs READER under EMULATOR on BINARIES in BIN and sets output to what it wrote, its lines ended
# by LF alone; fails, saying that it was reading what, when the reader fails.
function(zeldic_run_reader what)
  execute_process(COMMAND ${EMULATOR} ${READER} ${BINARIES} WORKING_DIRECTORY ${BIN}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE failed)
  string(REPLACE "\r" "" output "${output}")
  if(failed)
    message(FATAL_ERROR "reading ${what} failed (${failed}):\n${output}${errors}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()
