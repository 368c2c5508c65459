# Fails unless each PDB of MODULES (NAME.pdb=SOURCE|SOURCE...) in BIN, read with PDBUTIL, holds
# type records, a line table for each of its module's own SOURCES (paths of the checkout, which
# the PDB names under FOLDER), and a procedure record for each of PROCEDURES (NAME.pdb=NAME|NAME),
# under its C++ name: what Visual Studio and WinDbg need to show a fault's file, line and locals.

# NAME.pdb=A|B -> the PDB's name in pdb, the list A;B in items.
macro(split_entry entry)
  string(REGEX MATCH "^([^=]+)=(.*)$" matched "${entry}")
  set(pdb ${CMAKE_MATCH_1})
  string(REPLACE "|" ";" items "${CMAKE_MATCH_2}")
endmacro()

foreach(module IN LISTS MODULES)
  split_entry("${module}")
  execute_process(COMMAND ${PDBUTIL} dump -types ${BIN}/${pdb} OUTPUT_VARIABLE types COMMAND_ERROR_IS_FATAL ANY)
  if(NOT types MATCHES "\\| LF_(STRUCTURE|CLASS) [^\n]*`WYMString`")
    message(FATAL_ERROR "${pdb} holds no type record of WYMString:\n${types}")
  endif()
  execute_process(COMMAND ${PDBUTIL} dump -l ${BIN}/${pdb} OUTPUT_VARIABLE lines COMMAND_ERROR_IS_FATAL ANY)
  foreach(source IN LISTS items)
    string(REPLACE "/" "\\" path "${FOLDER}/${source}")
    string(REPLACE "\\" "\\\\" pattern "${path}")
    string(REPLACE "." "\\." pattern "${pattern}")
    # A file's name, then the range of its code and how many lines it has.
    if(NOT lines MATCHES "\n${pattern} \\(MD5: [0-9A-F]+\\)\n +[0-9A-F:]+-[0-9A-F]+, line/addr entries = [1-9]")
      message(FATAL_ERROR "${pdb} has no line table of ${path}:\n${lines}")
    endif()
  endforeach()
endforeach()
foreach(entry IN LISTS PROCEDURES)
  split_entry("${entry}")
  execute_process(COMMAND ${PDBUTIL} dump -symbols ${BIN}/${pdb} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
  foreach(name IN LISTS items)
    if(NOT symbols MATCHES "S_GPROC32 [^\n]*`${name}`")
      message(FATAL_ERROR "${pdb} has no procedure ${name}")
    endif()
  endforeach()
endforeach()
