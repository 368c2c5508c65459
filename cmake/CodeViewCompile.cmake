# The compiler launcher of the modules whose PDBs hold types and lines: runs the GCC command line
# that CMake hands it (after "--": the compiler, then its arguments) with clang for the MinGW-w64
# target instead, adding CodeView debug information.
#
# CLANG is clang; GCC_DIR the folder of MinGW's GCC, whose C++ headers it takes, and
# MINGW_INCLUDE the MinGW-w64 headers: Debian's clang finds neither, as it cannot read GCC's
# version folder (12-posix). SOURCE_DIR is reached through SOURCE_LINK, a link in the build tree,
# and named relative to the folder the compiler runs in: the objects record the compiler's
# command line, so the PDB then holds no folder of the build machine, and the same sources give
# the same bytes wherever they are built. Debug information names each source relative to the
# root of the sources, which the link places under a fixed folder.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/CommandLine.cmake)
list(POP_FRONT command) # GCC itself

file(RELATIVE_PATH link ${CMAKE_CURRENT_BINARY_DIR} ${SOURCE_LINK})

set(clang_command ${CLANG} --target=i686-w64-mingw32 -nostdlibinc -isystem ${GCC_DIR}/include/c++
  -isystem ${GCC_DIR}/include/c++/i686-w64-mingw32 -isystem ${GCC_DIR}/include/c++/backward
  -isystem ${MINGW_INCLUDE} -g -gcodeview -ffile-compilation-dir=. -ffile-prefix-map=${link}/=)
foreach(argument IN LISTS command)
  if(argument STREQUAL "-fno-keep-inline-dllexport")
    continue() # GCC's alone; clang never exports an inline function it does not emit
  endif()
  string(REPLACE "${SOURCE_DIR}/" "${link}/" argument "${argument}")
  list(APPEND clang_command "${argument}")
endforeach()
execute_process(COMMAND ${clang_command} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "clang failed (${failed})")
endif()
