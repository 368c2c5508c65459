# A consumer for Microsoft's ABI as Visual Studio users configure one: Windows, clang-cl and
# lld-link, for 32-bit x86. There is no Microsoft C runtime or SDK here: the caller starts at
# main, links nothing but what it names, and includes the tests' stand-in of the system headers.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR X86)
find_program(CMAKE_CXX_COMPILER NAMES clang-cl clang-cl-14 REQUIRED)
find_program(CMAKE_LINKER NAMES lld-link REQUIRED)
find_program(CMAKE_AR NAMES llvm-lib llvm-lib-14 REQUIRED)
set(CMAKE_CXX_COMPILER_TARGET i686-pc-windows-msvc)
# The compiler's checks make a static library: a program would need the C runtime.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
# Quoted: the flags are one command line, and the folder may hold a blank.
set(CMAKE_CXX_FLAGS_INIT "/GS- /X -imsvc \"${ZELDIC_SDK_STAND_IN}\"")
set(CMAKE_EXE_LINKER_FLAGS_INIT "/entry:main /nodefaultlib /manifest:no")
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "No system libraries: the caller calls none")
