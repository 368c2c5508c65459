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

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/CodeViewRecord.cmake)

foreach(binary IN LISTS BINARIES)
  execute_process(COMMAND ${READOBJ} --sections ${BIN}/${binary} OUTPUT_VARIABLE sections COMMAND_ERROR_IS_FATAL ANY)
  if(sections MATCHES "\n +Name: (\\.debug_[a-z_]+) ")
    message(FATAL_ERROR "${binary} carries DWARF (${CMAKE_MATCH_1})")
  endif()

  zeldic_codeview_record(${READOBJ} ${BIN}/${binary} record)
  set(age ${record_AGE})
  set(pdb ${record_PDB})
  get_filename_component(name ${binary} NAME_WE)
  if(NOT pdb STREQUAL "${name}.pdb" OR NOT EXISTS ${BIN}/${pdb})
    message(FATAL_ERROR "${binary} names the PDB \"${pdb}\", not ${name}.pdb beside it")
  endif()
  set(guid "{${record_GUID}}")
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
