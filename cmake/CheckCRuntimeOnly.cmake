# Fails unless OBJECTS, read with NM, call nothing of GCC's C++ runtime but operator new and
# delete: only what they define themselves, the C runtime and imports of DLLs. Clang compiles
# them, and clang and GCC disagree on i686 on how an empty class passed by value reaches a member
# function, as the C++ runtime's own code passes iterator tags: such a call corrupts the stack.
cmake_minimum_required(VERSION 3.25)

set(defined)
set(undefined)
list(FILTER OBJECTS INCLUDE REGEX "\\.obj$") # not the version resource
foreach(object IN LISTS OBJECTS)
  execute_process(COMMAND ${NM} --defined-only --format=just-symbols ${object}
    OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[^\n]+" symbols "${symbols}")
  list(APPEND defined ${symbols})
  execute_process(COMMAND ${NM} --undefined-only --format=just-symbols ${object}
    OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[^\n]+" symbols "${symbols}")
  list(APPEND undefined ${symbols})
endforeach()
list(REMOVE_DUPLICATES undefined)

set(runtime)
foreach(symbol IN LISTS undefined)
  if(symbol IN_LIST defined OR symbol MATCHES "^__imp_")
    continue()
  endif()
  # i386 puts an underscore before every name: _Znwj is operator new(unsigned int).
  if(symbol MATCHES "^__Z(nw|na|dl|da)" OR NOT symbol MATCHES "^(__Z|___cxa_|___gxx_|__Unwind_)")
    continue()
  endif()
  list(APPEND runtime ${symbol})
endforeach()
if(runtime)
  list(JOIN runtime "\n  " runtime)
  message(FATAL_ERROR "${MODULE} is compiled by clang and must call nothing of GCC's C++ runtime, "
                      "whose calling conventions differ; it calls:\n  ${runtime}")
endif()
