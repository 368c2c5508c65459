# Installs the build tree into PREFIX after emptying SCRATCH, so nothing of an earlier run is left.
file(REMOVE_RECURSE ${SCRATCH})
set(config_option)
if(CONFIG)
  set(config_option --config ${CONFIG})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} ${config_option}
  COMMAND_ERROR_IS_FATAL ANY)
