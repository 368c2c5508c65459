# zeldic_codeview_record(READOBJ BINARY PREFIX): reads BINARY's CodeView entry with READOBJ and
# sets PREFIX_PDB (the PDB's name as the entry gives it), PREFIX_AGE (decimal) and PREFIX_GUID,
# as the PDB writes it: five groups of upper-case hex joined by "-". Fails when it has none.
function(zeldic_codeview_record readobj binary prefix)
  execute_process(COMMAND ${readobj} --coff-debug-directory ${binary} OUTPUT_VARIABLE directory
    COMMAND_ERROR_IS_FATAL ANY)
  if(NOT directory MATCHES "Type: CodeView[^\n]*\n[^}]*PDBGUID: \\(([0-9A-F ]+)\\)\n *PDBAge: ([0-9]+)\n *PDBFileName: ([^\n]*)\n")
    message(FATAL_ERROR "${binary} has no CodeView entry:\n${directory}")
  endif()
  set(${prefix}_AGE ${CMAKE_MATCH_2} PARENT_SCOPE)
  set(${prefix}_PDB ${CMAKE_MATCH_3} PARENT_SCOPE)
  # The 16 bytes of the entry: three numbers stored little-endian, then eight bytes as they are.
  string(REPLACE " " "" hex "${CMAKE_MATCH_1}")
  set(guid "")
  foreach(field "6;4;2;0" "10;8" "14;12" "16;18" "20;22;24;26;28;30")
    set(part "")
    foreach(offset IN LISTS field)
      string(SUBSTRING ${hex} ${offset} 2 byte)
      string(APPEND part ${byte})
    endforeach()
    list(APPEND guid ${part})
  endforeach()
  list(JOIN guid "-" guid)
  set(${prefix}_GUID ${guid} PARENT_SCOPE)
endfunction()
