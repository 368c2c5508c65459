# Builds the README's caller ("Using it") as a caller built for Microsoft's ABI builds it: clang
# in Microsoft's mode on the library's own headers, ZelDicMacroServices.h from HEADERS_DIR with
# PLATFORM_DIR on the include path, and the stand-in of the system's headers in SDK_STAND_IN. Fails
# unless every import of its object is a name EXPORTS_OF (a DLL) exports, it links with lld-link
# against IMPORT_LIBRARY, and it runs (under EMULATOR) in WORK beside DLLS and SAMPLE as the
# package file it names, ending well and writing nothing.
find_program(CLANG clang)
find_program(LLD_LINK lld-link)
find_program(LLVM_NM llvm-nm)
if(NOT CLANG OR NOT LLD_LINK OR NOT LLVM_NM)
  message("Skipped: the caller for Microsoft's ABI is built with clang, lld-link and llvm-nm "
          "(Debian's clang, lld and llvm)")
  return()
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DLLS} DESTINATION ${WORK})
configure_file(${SAMPLE} ${WORK}/parts.pkg COPYONLY)

include(${CMAKE_CURRENT_LIST_DIR}/ReadmeCaller.cmake)
zeldic_readme_caller(${README} ${WORK}/caller.cpp)

# No C runtime and no system header but the stand-ins; main is the entry point.
set(werror "")
if(WARNINGS_AS_ERRORS)
  set(werror -Werror)
endif()
execute_process(
  COMMAND ${CLANG} --target=i686-pc-windows-msvc -std=c++17 -O2 -nostdinc -isystem ${SDK_STAND_IN}
          -I${HEADERS_DIR} -I${PLATFORM_DIR} -Wall -Wextra ${werror} -c ${WORK}/caller.cpp -o ${WORK}/caller.obj
  COMMAND_ERROR_IS_FATAL ANY)

execute_process(COMMAND ${LLVM_NM} --undefined-only --format=just-symbols ${WORK}/caller.obj
  OUTPUT_VARIABLE undefined COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "__imp_[^\n]+" imports "${undefined}")
list(TRANSFORM imports REPLACE "^__imp_" "")
# The C function keeps the plain name x86 decorates with an underscore.
list(TRANSFORM imports REPLACE "^_([A-Za-z])" "\\1")
include(${CMAKE_CURRENT_LIST_DIR}/../CoffTables.cmake)
zeldic_coff_exports(exports ${EXPORTS_OF})
if(NOT imports)
  message(FATAL_ERROR "caller.obj imports nothing; undefined:\n${undefined}")
endif()
foreach(import IN LISTS imports)
  list(FIND exports "${import}" found)
  if(found LESS 0)
    message(FATAL_ERROR "caller.obj imports ${import}, which ${EXPORTS_OF} does not export: ${exports}")
  endif()
endforeach()

execute_process(
  COMMAND ${LLD_LINK} /nologo /subsystem:console /entry:main /nodefaultlib /out:${WORK}/caller.exe ${WORK}/caller.obj
          ${IMPORT_LIBRARY}
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${EMULATOR} ${WORK}/caller.exe WORKING_DIRECTORY ${WORK}
  OUTPUT_VARIABLE output ERROR_VARIABLE diagnostic RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT output STREQUAL "")
  message(FATAL_ERROR "the README's caller: exit status ${status}, output:\n${output}\nstandard error:\n${diagnostic}")
endif()
