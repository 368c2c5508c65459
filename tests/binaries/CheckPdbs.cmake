# Fails unless BINARIES, in BIN, are exactly the DLLs and programs there, none carries DWARF, and
# each one's CodeView entry (read with READOBJ) names by its file name alone a PDB beside it whose
# GUID and age (read with PDBUTIL) are the entry's, so that a debugger takes that PDB for it;
# and unless ZELDicMacro.pdb holds the public symbol of GetPackage.
file(GLOB shipped RELATIVE ${BIN} ${BIN}/*.dll ${BIN}/*.exe)
list(SORT shipped)
set(expected ${BINARIES})
list(SORT expected)
if(NOT shipped STREQUAL expected)
  message(FATAL_ERROR "the .zip holds the binaries ${shipped}, expected ${expected}")
endif()

# The GUID as the PDB writes it, from the 16 bytes of the CodeView entry: three numbers stored
# little-endian, then eight bytes as they are.
function(guid_of_bytes bytes out)
  string(REPLACE " " "" hex "${bytes}")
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
  set(${out} "{${guid}}" PARENT_SCOPE)
endfunction()

foreach(binary IN LISTS BINARIES)
  execute_process(COMMAND ${READOBJ} --sections ${BIN}/${binary} OUTPUT_VARIABLE sections COMMAND_ERROR_IS_FATAL ANY)
  if(sections MATCHES "\n +Name: (\\.debug_[a-z_]+) ")
    message(FATAL_ERROR "${binary} carries DWARF (${CMAKE_MATCH_1})")
  endif()

  execute_process(COMMAND ${READOBJ} --coff-debug-directory ${BIN}/${binary} OUTPUT_VARIABLE directory
    COMMAND_ERROR_IS_FATAL ANY)
  if(NOT directory MATCHES "Type: CodeView[^\n]*\n[^}]*PDBGUID: \\(([0-9A-F ]+)\\)\n *PDBAge: ([0-9]+)\n *PDBFileName: ([^\n]*)\n")
    message(FATAL_ERROR "${binary} has no CodeView entry:\n${directory}")
  endif()
  set(bytes ${CMAKE_MATCH_1})
  set(age ${CMAKE_MATCH_2})
  set(pdb ${CMAKE_MATCH_3})
  get_filename_component(name ${binary} NAME_WE)
  if(NOT pdb STREQUAL "${name}.pdb" OR NOT EXISTS ${BIN}/${pdb})
    message(FATAL_ERROR "${binary} names the PDB \"${pdb}\", not ${name}.pdb beside it")
  endif()
  guid_of_bytes("${bytes}" guid)
  execute_process(COMMAND ${PDBUTIL} dump -summary ${BIN}/${pdb} OUTPUT_VARIABLE summary COMMAND_ERROR_IS_FATAL ANY)
  if(NOT summary MATCHES "Age: ${age}\n *GUID: ${guid}\n")
    message(FATAL_ERROR "${pdb} is not the PDB of ${binary} (GUID ${guid}, age ${age}):\n${summary}")
  endif()
endforeach()

execute_process(COMMAND ${PDBUTIL} dump -publics ${BIN}/ZELDicMacro.pdb OUTPUT_VARIABLE publics
  COMMAND_ERROR_IS_FATAL ANY)
if(NOT publics MATCHES "S_PUB32 [^\n]*`__ZN19ZelDicMacroServices10GetPackageEPKcS1_`")
  message(FATAL_ERROR "ZELDicMacro.pdb has no public symbol of GetPackage:\n${publics}")
endif()
