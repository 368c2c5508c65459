# Fails unless LIBRARY's dynamic symbol table defines exactly the three entry points.
execute_process(COMMAND ${NM} -D --defined-only --format=just-symbols ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()
string(REGEX REPLACE "\n$" "" symbols "${symbols}")
string(REPLACE "\n" ";" symbols "${symbols}")
list(SORT symbols)
set(expected
  HALVERN_KIP2_INTERNAL_ZELDicMacro
  _ZN19ZelDicMacroServices10GetElementEPK14QTXIDicPackagePKc
  _ZN19ZelDicMacroServices10GetPackageEPKcS1_)
if(NOT symbols STREQUAL expected)
  message(FATAL_ERROR "exported: ${symbols}\nexpected: ${expected}")
endif()
