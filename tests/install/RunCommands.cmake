# Runs the shell lines commands with bash -eu in a fresh folder WORK, beside a copy of the
# consumer program CONSUMER named source; fails, naming where the lines come from, when they do.
function(zeldic_run_commands commands source from)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  configure_file(${CONSUMER} ${WORK}/${source} COPYONLY)
  file(WRITE ${WORK}/commands.sh "${commands}")
  execute_process(COMMAND bash -eu commands.sh WORKING_DIRECTORY ${WORK}
    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the pkg-config commands of ${from} failed:\n${commands}\n${log}")
  endif()
endfunction()

# Sets out to path quoted for the shell, as a user writes a DIR that holds a blank.
function(zeldic_shell_quoted out path)
  string(REPLACE "'" "'\\''" path "${path}")
  set(${out} "'${path}'" PARENT_SCOPE)
endfunction()
