# Cross build for 32-bit Windows with Debian's MinGW-w64 (posix threads), tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ZELDIC_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${ZELDIC_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZELDIC_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ZELDIC_MINGW_PREFIX}-windres)
# The installed binaries are stripped with llvm-strip (Debian's llvm): MinGW's strip marks a PE
# file IMAGE_FILE_DEBUG_STRIPPED, after which debuggers look for a .DBG file instead of the PDB
# its debug directory names, and it rewrites the file's time stamp.
find_program(CMAKE_STRIP llvm-strip)

set(CMAKE_FIND_ROOT_PATH /usr/${ZELDIC_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages also where CMAKE_PREFIX_PATH names them, as an unpacked .zip: a package of the host's
# own is refused by its version file, which checks the pointer size.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# The C++ runtime and threads linked in: each DLL needs nothing beside it but its peers.
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Wine runs quietly in a prefix of the build's own, so nothing outside the build is touched;
# the .NET and HTML engines it would offer to install are not needed by console programs.
set(CMAKE_CROSSCOMPILING_EMULATOR
  ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
  wine)
