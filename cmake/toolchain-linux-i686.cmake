# Build for 32-bit Linux (i386) with Debian's cross compiler (crossbuild-essential-i386). The
# programs run natively on an amd64 kernel with the :i386 runtime installed, so no emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ZELDIC_LINUX_I686_PREFIX i686-linux-gnu)
set(CMAKE_C_COMPILER ${ZELDIC_LINUX_I686_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${ZELDIC_LINUX_I686_PREFIX}-g++)
# Debian's multiarch layout needs no sysroot: the compiler finds the i386 headers and libraries
# itself, and find_library looks in lib/i386-linux-gnu of each prefix. A package of the host's
# own architecture is refused by its version file, which checks the pointer size.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
