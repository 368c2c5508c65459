# The tables of a Windows binary as llvm-readobj (READOBJ) gives them, one field a line.

# The names that binary exports.
function(zeldic_coff_exports out binary)
  execute_process(COMMAND ${READOBJ} --coff-exports ${binary} OUTPUT_VARIABLE table COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "\n  Name: [^\n]+" names "${table}")
  list(TRANSFORM names REPLACE "^\n  Name: " "")
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# The DLLs that binary imports from.
function(zeldic_coff_needed_libraries out binary)
  execute_process(COMMAND ${READOBJ} --needed-libs ${binary} OUTPUT_VARIABLE table COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "NeededLibraries \\[\n[^]]*\\]" table "${table}")
  string(REGEX MATCHALL "\n  [^\n]+" names "${table}")
  list(TRANSFORM names REPLACE "^\n  " "")
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# The names that binary imports from the DLL named dll (without case).
function(zeldic_coff_imports out binary dll)
  execute_process(COMMAND ${READOBJ} --coff-imports ${binary} OUTPUT_VARIABLE table COMMAND_ERROR_IS_FATAL ANY)
  string(TOLOWER "${dll}" dll)
  set(names)
  string(REGEX MATCHALL "Import {\n  Name: [^\n]+\n[^}]*}" imports "${table}")
  foreach(import IN LISTS imports)
    string(REGEX MATCH "^Import {\n  Name: ([^\n]+)" _ "${import}")
    string(TOLOWER "${CMAKE_MATCH_1}" from)
    if(from STREQUAL dll)
      string(REGEX MATCHALL "\n  Symbol: [^\n]+ \\([0-9]+\\)" symbols "${import}")
      list(TRANSFORM symbols REPLACE "^\n  Symbol: (.+) \\([0-9]+\\)$" "\\1")
      list(APPEND names ${symbols})
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()
