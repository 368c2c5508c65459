# Fails unless each of BINARIES in BIN imports from nothing but one another and the system DLLs
# in SYSTEM (names compared without case), read with READOBJ: a runtime DLL that a host would
# have to find beside ours, such as libstdc++-6.dll, fails it.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../CoffTables.cmake)
string(TOLOWER "${BINARIES};${SYSTEM}" allowed)
foreach(binary IN LISTS BINARIES)
  zeldic_coff_needed_libraries(imports ${BIN}/${binary})
  foreach(dll IN LISTS imports)
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST allowed)
      message(FATAL_ERROR "${binary} imports from ${dll}, which does not ship beside it")
    endif()
  endforeach()
endforeach()
