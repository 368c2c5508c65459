# Fails unless each of BINARIES in BIN has ASLR (DYNAMIC_BASE, with its relocations kept) and
# DEP (NX_COMPAT), read with READOBJ, and each of STACK_PROTECTED links the stack protector's
# failure handler, as its PDB's public symbols (read with PDBUTIL) show; and unless each has a
# load configuration (read with READOBJ) whose security cookie is the guard its stack protector
# checks, as those symbols place it, holding the default value in the file, and none where it
# guards no stack.
cmake_minimum_required(VERSION 3.25)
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

# The address of the stack protector's guard in binary, from its PDB, in guard_address (0 when
# it has none), and where the file holds it in guard_offset.
function(find_guard binary)
  get_filename_component(name ${binary} NAME_WE)
  execute_process(COMMAND ${PDBUTIL} dump -publics ${BIN}/${name}.pdb OUTPUT_VARIABLE publics COMMAND_ERROR_IS_FATAL ANY)
  if(NOT publics MATCHES "`___stack_chk_guard`\n *flags = [^\n]*, addr = 0*([0-9]+):0*([0-9]+)\n")
    set(guard_address 0x0 PARENT_SCOPE)
    return()
  endif()
  set(section ${CMAKE_MATCH_1})
  set(offset ${CMAKE_MATCH_2})
  execute_process(COMMAND ${READOBJ} --file-headers --sections ${BIN}/${binary} OUTPUT_VARIABLE headers
    COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "ImageBase: (0x[0-9A-F]+)" _ "${headers}")
  set(base ${CMAKE_MATCH_1})
  string(REGEX MATCH "Number: ${section}\n[^}]*VirtualAddress: (0x[0-9A-F]+)\n[^}]*PointerToRawData: (0x[0-9A-F]+)\n" _ "${headers}")
  math(EXPR address "${base} + ${CMAKE_MATCH_1} + ${offset}" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR file_offset "${CMAKE_MATCH_2} + ${offset}")
  set(guard_address ${address} PARENT_SCOPE)
  set(guard_offset ${file_offset} PARENT_SCOPE)
endfunction()

foreach(binary IN LISTS BINARIES)
  execute_process(COMMAND ${READOBJ} --coff-load-config ${BIN}/${binary} OUTPUT_VARIABLE config COMMAND_ERROR_IS_FATAL ANY)
  if(NOT config MATCHES "LoadConfig \\[\n *Size: (0x[0-9A-F]+)\n.*\n *SecurityCookie: (0x[0-9A-F]+)\n")
    message(FATAL_ERROR "${binary} has no load configuration:\n${config}")
  endif()
  math(EXPR cookie "${CMAKE_MATCH_2}" OUTPUT_FORMAT HEXADECIMAL)
  find_guard(${binary})
  if(binary IN_LIST STACK_PROTECTED AND guard_address STREQUAL "0x0")
    message(FATAL_ERROR "${binary} has no guard of the stack protector among its publics")
  endif()
  if(NOT cookie STREQUAL guard_address)
    message(FATAL_ERROR "${binary} registers the security cookie ${cookie}, but its stack protector checks the guard at ${guard_address}")
  endif()
  # As Microsoft's compiler leaves it: the default value, which the loader replaces.
  if(NOT guard_address STREQUAL "0x0")
    file(READ ${BIN}/${binary} value OFFSET ${guard_offset} LIMIT 4 HEX)
    if(NOT value STREQUAL "4ee640bb")
      message(FATAL_ERROR "${binary}'s security cookie holds ${value} in the file, not the default value 0xBB40E64E")
    endif()
  endif()
endforeach()
