# Fails if LIBRARY's constructor of WYMString under Microsoft's name calls GCC's rather than
# making the string itself: a call more for each string a caller builds. Its address and GCC's
# constructor's are read from the export table with READOBJ, and its code up to its first return
# with OBJDUMP.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${READOBJ} --coff-exports --file-headers ${LIBRARY} OUTPUT_VARIABLE tables
  COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "ImageBase: 0x([0-9A-F]+)" _ "${tables}")
math(EXPR base "0x${CMAKE_MATCH_1}" OUTPUT_FORMAT HEXADECIMAL)
# The address of the export named name, in out.
function(export_address out name)
  string(REGEX REPLACE "([][?*+.^$()|\\\\])" "\\\\\\1" pattern "${name}")
  if(NOT tables MATCHES "\n  Name: ${pattern}\n  RVA: 0x([0-9A-F]+)")
    message(FATAL_ERROR "${LIBRARY} exports no ${name}")
  endif()
  math(EXPR address "${base} + 0x${CMAKE_MATCH_1}" OUTPUT_FORMAT HEXADECIMAL)
  set(${out} ${address} PARENT_SCOPE)
endfunction()
export_address(microsoft "??0WYMString@@QAE@PBD@Z")
export_address(gcc _ZN9WYMStringC1EPKc)
math(EXPR stop "${microsoft} + 0x400" OUTPUT_FORMAT HEXADECIMAL)
execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn --start-address=${microsoft} --stop-address=${stop} ${LIBRARY}
  OUTPUT_VARIABLE code COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "\n[^\n]*\tret[^\n]*" end "${code}")
if(NOT end)
  message(FATAL_ERROR "no return in the 1 KiB at ${microsoft} of ${LIBRARY}:\n${code}")
endif()
string(FIND "${code}" "${end}" length)
string(SUBSTRING "${code}" 0 ${length} body)
string(TOLOWER "${gcc}" gcc)
string(REGEX REPLACE "^0x0*" "" gcc_digits "${gcc}")
if(body MATCHES "\tcall +0x0*${gcc_digits}\n")
  message(FATAL_ERROR "Microsoft's constructor at ${microsoft} calls GCC's at ${gcc}:\n${body}")
endif()
