# Fails unless each of BINARIES in BIN imports from nothing but one another and the system DLLs
# in SYSTEM (names compared without case), read with OBJDUMP: a runtime DLL that a host would
# have to find beside ours, such as libstdc++-6.dll, fails it.
cmake_minimum_required(VERSION 3.25)
string(TOLOWER "${BINARIES};${SYSTEM}" allowed)
foreach(binary IN LISTS BINARIES)
  execute_process(COMMAND ${OBJDUMP} -p ${BIN}/${binary} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
  foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${import}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST allowed)
      message(FATAL_ERROR "${binary} imports from ${dll}, which does not ship beside it")
    endif()
  endforeach()
endforeach()
