# Fails unless each of BINARIES in BIN has ASLR (DYNAMIC_BASE, with its relocations kept) and
# DEP (NX_COMPAT), read with READOBJ, and each of STACK_PROTECTED links the stack protector's
# failure handler, as its PDB's public symbols (read with PDBUTIL) show.
foreach(binary IN LISTS BINARIES)
  execute_process(COMMAND ${READOBJ} --file-headers ${BIN}/${binary} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
  foreach(flag DLL_CHARACTERISTICS_DYNAMIC_BASE DLL_CHARACTERISTICS_NX_COMPAT)
    if(NOT headers MATCHES "\n +IMAGE_${flag} ")
      message(FATAL_ERROR "${binary} lacks ${flag}:\n${headers}")
    endif()
  endforeach()
  if(headers MATCHES "IMAGE_FILE_RELOCS_STRIPPED")
    message(FATAL_ERROR "${binary} has no relocations, so it cannot move where ASLR puts it")
  endif()
endforeach()

foreach(binary IN LISTS STACK_PROTECTED)
  get_filename_component(name ${binary} NAME_WE)
  execute_process(COMMAND ${PDBUTIL} dump -publics ${BIN}/${name}.pdb OUTPUT_VARIABLE publics
    COMMAND_ERROR_IS_FATAL ANY)
  if(NOT publics MATCHES "`___stack_chk_fail`")
    message(FATAL_ERROR "${binary} is built without the stack protector: no ___stack_chk_fail among its publics")
  endif()
endforeach()
