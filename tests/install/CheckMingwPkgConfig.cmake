# Runs the pkg-config lines of docs/windows.md (DOC) for a MinGW caller as written, with DIR the
# scratch prefix, on a copy of the consumer program named caller.cpp, then runs the program under
# Wine (EMULATOR) with only the prefix's DLLs on its path: it links statically, so it needs no
# runtime DLL of MinGW's.
file(READ ${DOC} doc)
if(NOT doc MATCHES "```sh\n([^`]*-static caller\\.cpp \\$\\(pkg-config --cflags --libs ZELDicMacro\\)[^`]*)```")
  message(FATAL_ERROR "${DOC} shows no pkg-config line for a MinGW caller")
endif()
set(commands "${CMAKE_MATCH_1}")
include(${CMAKE_CURRENT_LIST_DIR}/RunCommands.cmake)
zeldic_shell_quoted(dir "${PREFIX}")
string(REPLACE "DIR" "${dir}" commands "${commands}")
zeldic_run_commands("${commands}" caller.cpp ${DOC})
execute_process(COMMAND ${CMAKE_COMMAND} -E env WINEPATH=${PREFIX}/bin ${EMULATOR} ${WORK}/caller.exe ${PACKAGE_FILE}
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE failed)
if(failed OR NOT output MATCHES "package \"Mechanical\" holds element \"Mass\"")
  message(FATAL_ERROR "the program the pkg-config lines built failed:\n${output}")
endif()
