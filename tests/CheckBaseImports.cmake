# Fails unless LIBRARY imports of the base library's string exactly what its maker documents:
# the constructor, GetLengthInChar and the destructor. On Windows read with READOBJ from the
# import table, under the names Microsoft's compiler gives them; otherwise read with NM from the
# dynamic symbol table. A member answered inline would read the maker's fields, which are not
# ours to know.
cmake_minimum_required(VERSION 3.25)
if(READOBJ)
  include(${CMAKE_CURRENT_LIST_DIR}/CoffTables.cmake)
  zeldic_coff_imports(symbols ${LIBRARY} VELLIB.dll)
  set(expected "??0WYMString@@QAE@PBD@Z" "??1WYMString@@QAE@XZ" "?GetLengthInChar@WYMString@@QBEHXZ")
else()
  execute_process(COMMAND ${NM} -D --undefined-only --format=just-symbols ${LIBRARY}
    OUTPUT_VARIABLE undefined COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "_ZN[K]?9WYMString[^\n]*" symbols "${undefined}")
  set(expected _ZN9WYMStringC1EPKc _ZN9WYMStringD1Ev _ZNK9WYMString15GetLengthInCharEv)
endif()
list(SORT symbols)
if(NOT symbols STREQUAL expected)
  message(FATAL_ERROR "imports of the base library: ${symbols}\nexpected: ${expected}")
endif()
