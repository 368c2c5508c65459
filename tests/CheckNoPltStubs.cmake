# Fails if one of LIBRARIES calls a function of another through a PLT stub: a JUMP_SLOT
# relocation, read with OBJDUMP, that names a symbol one of them defines, read with NM. Such a
# call takes a jump more than one through its GOT slot, as a Windows DLL calls through its
# import table, and a hit makes a call into the dictionary or the base library at every step.
cmake_minimum_required(VERSION 3.25)
set(defined)
foreach(library IN LISTS LIBRARIES)
  execute_process(COMMAND ${NM} -D --defined-only --format=just-symbols ${library}
    OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[^\n]+" symbols "${symbols}")
  list(APPEND defined ${symbols})
endforeach()
set(stubs)
foreach(library IN LISTS LIBRARIES)
  execute_process(COMMAND ${OBJDUMP} -R ${library} OUTPUT_VARIABLE relocations COMMAND_ERROR_IS_FATAL ANY)
  # "OFFSET R_X86_64_JUMP_SLOT  symbol@version"
  string(REGEX MATCHALL "_JUMP_SLOT +[^\n@]+" slots "${relocations}")
  list(TRANSFORM slots REPLACE "^_JUMP_SLOT +" "")
  foreach(symbol IN LISTS slots)
    if(symbol IN_LIST defined)
      get_filename_component(name ${library} NAME)
      list(APPEND stubs "${name}: ${symbol}")
    endif()
  endforeach()
endforeach()
if(stubs)
  list(JOIN stubs "\n  " stubs)
  message(FATAL_ERROR "calls through a PLT stub between the libraries:\n  ${stubs}")
endif()
