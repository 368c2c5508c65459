# Fails unless LIBRARY exports exactly the three entry points: read with OBJDUMP from a
# Windows DLL's export table, where the operations carry the names of Microsoft's compiler and
# the loader searches the names by halves, so they must be in byte order (objdump prints the name
# table in its own order, llvm-readobj by ordinal); otherwise read with NM from the dynamic
# symbol table.
if(OBJDUMP)
  execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
  # The names follow "[Ordinal/Name Pointer] Table", one "[ n] name" line each, in table order.
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(\t\\[ *[0-9]+\\] [^\n]*\n)*" table "${headers}")
  string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [^\n]*" symbols "${table}")
  list(TRANSFORM symbols REPLACE "^\t\\[ *[0-9]+\\] " "")
  set(expected
    "?GetElement@ZelDicMacroServices@@SAPAVQTXIDicElement@@PBVQTXIDicPackage@@PBD@Z"
    "?GetPackage@ZelDicMacroServices@@SAPAVQTXIDicPackage@@PBD0@Z"
    HALVERN_KIP2_INTERNAL_ZELDicMacro)
else()
  execute_process(COMMAND ${NM} -D --defined-only --format=just-symbols ${LIBRARY}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  string(REGEX REPLACE "\n$" "" symbols "${symbols}")
  string(REPLACE "\n" ";" symbols "${symbols}")
  list(SORT symbols)
  set(expected
    HALVERN_KIP2_INTERNAL_ZELDicMacro
    _ZN19ZelDicMacroServices10GetElementEPK14QTXIDicPackagePKc
    _ZN19ZelDicMacroServices10GetPackageEPKcS1_)
endif()
if(failed)
  message(FATAL_ERROR "could not read the exports of ${LIBRARY}")
endif()
if(NOT symbols STREQUAL expected)
  message(FATAL_ERROR "exported: ${symbols}\nexpected: ${expected}")
endif()
