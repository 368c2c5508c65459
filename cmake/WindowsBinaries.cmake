# The shipped DLLs and programs as Windows ships binaries: a version resource from the project's
# version, a PDB with the public symbols that a Windows debugger reads (named from the file's
# debug directory, beside which it is installed), the stack protector, and what a binary
# analyzer asks of a 32-bit Windows module: its exception handling declared and a load
# configuration that registers the stack protector's guard as its security cookie.
enable_language(RC)

# Debian's MinGW gcc runs lld only when it is installed as i686-w64-mingw32-ld.lld, which no
# package does: this specs file names Debian's ld.lld as the linker instead.
find_program(ZELDIC_LLD ld.lld)
if(NOT ZELDIC_LLD)
  message(FATAL_ERROR "The Windows DLLs and their PDBs are linked with ld.lld (Debian's lld)")
endif()
set(ZELDIC_LLD_SPECS ${PROJECT_BINARY_DIR}/lld.specs)
file(WRITE ${ZELDIC_LLD_SPECS} "*linker:\n${ZELDIC_LLD}\n")

# The PDBs as a symbol server serves them, by the CodeView entry of each module, which the
# install puts into symbols/.
find_program(ZELDIC_LLVM_READOBJ llvm-readobj REQUIRED)
set(ZELDIC_SYMBOL_STORE ${PROJECT_BINARY_DIR}/symbols)

# The authors and the licence's copyright line, as LICENSE gives them.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE ZELDIC_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright \\([cC]\\) [0-9]+ " "" ZELDIC_AUTHORS "${ZELDIC_COPYRIGHT}")
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE ZELDIC_LICENCE LIMIT_COUNT 1)

# Data alone, which every binary links the same.
add_library(zeldic_load_config OBJECT ${PROJECT_SOURCE_DIR}/cmake/LoadConfig.cpp)
target_link_libraries(zeldic_load_config PRIVATE zeldic_warnings)
# A library, so that a module whose code guards no stack links none of it.
add_library(zeldic_stack_guard STATIC ${PROJECT_SOURCE_DIR}/cmake/StackGuard.cpp)
target_link_libraries(zeldic_stack_guard PRIVATE zeldic_warnings)
# The function that draws the guard cannot be guarded by it.
target_compile_options(zeldic_stack_guard PRIVATE -fno-stack-protector)

# Gives target the stack protector, whose guard is its security cookie, in its load
# configuration, and declares that it registers no structured exception handler.
function(zeldic_hardened_binary target)
  # Compiled with the flag and not linked with it, so that the driver links no libssp.
  target_compile_options(${target} PRIVATE -fstack-protector-strong)
  target_link_libraries(${target} PRIVATE zeldic_stack_guard)

  # A 32-bit image either lists the exception handlers its code registers or says that it
  # registers none. GCC's exceptions unwind by DWARF tables, and MinGW's runtime installs only
  # vectored handlers and an unhandled-exception filter, none on the chain at fs:0 that such a
  # table guards: so none of ours registers one (tests/binaries/ reads the code to check it).
  target_link_options(${target} PRIVATE LINKER:--no-seh)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:zeldic_load_config>)
endfunction()

# Gives target, installed into COMPONENT, its version resource with description, its PDB and
# what zeldic_hardened_binary gives.
function(zeldic_windows_binary target component description)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(ZELDIC_FILE_TYPE VFT_APP)
  else()
    set(ZELDIC_FILE_TYPE VFT_DLL)
  endif()
  set(ZELDIC_INTERNAL_NAME ${target})
  set(ZELDIC_FILE_NAME ${target}${CMAKE_${type}_SUFFIX})
  set(ZELDIC_FILE_DESCRIPTION "${description}")
  set(resource ${PROJECT_BINARY_DIR}/version/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${resource} @ONLY)
  target_sources(${target} PRIVATE ${resource})

  # The linker puts the PDB beside the module when given no name for it.
  set(pdb ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${target}.pdb)
  # The debug directory names the PDB by its file name alone, as the debuggers look it up
  # beside the module or on their symbol path: no path of the build machine. So that the same
  # sources give the same bytes wherever they are built, the time stamp and the PDB's GUID are
  # hashes of the output, and the PDB names the paths of the link relative to one fixed folder.
  target_link_options(${target} PRIVATE -specs=${ZELDIC_LLD_SPECS} LINKER:--pdb=
    "LINKER:--Xlink=-pdbaltpath:%_PDB%" LINKER:--Xlink=-Brepro "LINKER:--Xlink=-pdbsourcepath:${ZELDIC_PDB_SOURCE_FOLDER}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ZELDIC_LLD_SPECS})
  set_property(TARGET ${target} APPEND PROPERTY ADDITIONAL_CLEAN_FILES ${pdb})
  # Beside the DLLs and programs, where a debugger looks first; and in symbols/ as a symbol
  # server lays it out, under the folder the module's debug directory names, for a symbol path.
  install(FILES ${pdb} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
  set(stored ${PROJECT_BINARY_DIR}/symbols-stored/${target})
  add_custom_command(OUTPUT ${stored}
    COMMAND ${CMAKE_COMMAND} -DREADOBJ=${ZELDIC_LLVM_READOBJ} -DBINARY=$<TARGET_FILE:${target}> -DPDB=${pdb}
            -DSTORE=${ZELDIC_SYMBOL_STORE} -P ${PROJECT_SOURCE_DIR}/cmake/SymbolStore.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stored}
    DEPENDS ${target} ${PROJECT_SOURCE_DIR}/cmake/SymbolStore.cmake ${PROJECT_SOURCE_DIR}/cmake/CodeViewRecord.cmake
    VERBATIM)
  add_custom_target(${target}-symbols ALL DEPENDS ${stored})
  install(DIRECTORY ${ZELDIC_SYMBOL_STORE}/${target}.pdb DESTINATION symbols COMPONENT ${component})

  zeldic_hardened_binary(${target})
endfunction()

zeldic_windows_binary(ZELDicMacro libraries "${PROJECT_DESCRIPTION}")
if(NOT ZELDICMACRO_PLATFORM_SDK)
  zeldic_windows_binary(QTXIDicInterfaces libraries "Stand-in of the dictionary component QTXIDicInterfaces")
  zeldic_windows_binary(VELLIB libraries "Stand-in of the base library VELLIB")
endif()
if(ZELDICMACRO_BUILD_EXAMPLES)
  zeldic_windows_binary(zeldic-lookup lookup "Looks up packages and elements of the PLM dictionary")
endif()
