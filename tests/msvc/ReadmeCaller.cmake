# zeldic_readme_caller(README OUT): the README's first cpp block as a program, its includes
# first and the rest the body of main, written to the file OUT.
function(zeldic_readme_caller readme out)
  file(READ ${readme} text)
  if(NOT text MATCHES "\n```cpp\n(.*)")
    message(FATAL_ERROR "${readme} shows no caller")
  endif()
  string(FIND "${CMAKE_MATCH_1}" "\n```" end)
  string(SUBSTRING "${CMAKE_MATCH_1}" 0 ${end} snippet)
  string(REGEX MATCHALL "#include [^\n]*\n" includes "${snippet}")
  string(REGEX REPLACE "#include [^\n]*\n" "" body "${snippet}")
  string(JOIN "" caller ${includes} "int main()\n{\n" "${body}" "\n}\n")
  file(WRITE ${out} "${caller}")
endfunction()
