# Fails unless each of BINARIES in BIN declares its exception handling as its code does: one
# whose code registers a structured exception handler must list the handlers in its SafeSEH
# table and must not claim NO_SEH; one that registers none must carry NO_SEH. Read with OBJDUMP
# and READOBJ. Code registers a handler by linking a frame onto the chain whose head is at fs:0
# (directly, or through a register), or through a handler of Microsoft's runtime it imports;
# vectored handlers and the unhandled-exception filter are not on that chain.
cmake_minimum_required(VERSION 3.25)
foreach(binary IN LISTS BINARIES)
  execute_process(COMMAND ${OBJDUMP} -d ${BIN}/${binary} OUTPUT_VARIABLE code COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${OBJDUMP} -p ${BIN}/${binary} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
  set(registers)
  if(code MATCHES "\t([a-z]+ [^\t\n]*%fs:(0x0|0|\\(%[a-z]+\\))[,\n])")
    string(STRIP "${CMAKE_MATCH_1}" instruction)
    set(registers "the instruction ${instruction}")
  elseif(headers MATCHES "\t[0-9a-f]+\t +[0-9]+ +(_except_handler[0-9a-z_]*|__CxxFrameHandler[0-9]*|_EH_prolog)\n")
    set(registers "the import ${CMAKE_MATCH_1}")
  endif()

  execute_process(COMMAND ${READOBJ} --file-headers --coff-load-config ${BIN}/${binary} OUTPUT_VARIABLE config
    COMMAND_ERROR_IS_FATAL ANY)
  set(handlers 0)
  if(config MATCHES "\n *SEHandlerCount: ([0-9]+)")
    set(handlers ${CMAKE_MATCH_1})
  endif()
  string(FIND "${config}" "IMAGE_DLL_CHARACTERISTICS_NO_SEH" no_seh)
  if(registers AND NOT no_seh EQUAL -1)
    message(FATAL_ERROR "${binary} registers an exception handler (${registers}) but claims NO_SEH")
  elseif(registers AND handlers EQUAL 0)
    message(FATAL_ERROR "${binary} registers an exception handler (${registers}) but lists none in a SafeSEH table")
  elseif(NOT registers AND no_seh EQUAL -1)
    message(FATAL_ERROR "${binary} registers no exception handler but neither claims NO_SEH nor lists any")
  endif()
endforeach()
