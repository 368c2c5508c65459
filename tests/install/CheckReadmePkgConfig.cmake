# Runs the README's pkg-config commands as written, with DIR the scratch prefix, on a copy of
# the consumer program named app.cpp, then runs the program they built, with no library path
# set: it must find the installed libraries on its own. The flags pkg-config gives are plain
# paths of the prefix and the library alone.
file(READ ${README} readme)
if(NOT readme MATCHES "```sh\n([^`]*pkg-config --cflags --libs ZELDicMacro[^`]*)```")
  message(FATAL_ERROR "${README} shows no pkg-config command")
endif()
set(commands "${CMAKE_MATCH_1}")
include(${CMAKE_CURRENT_LIST_DIR}/RunCommands.cmake)
zeldic_shell_quoted(dir "${PREFIX}")
# The README's DIR/lib is the library folder of a plain build.
string(REPLACE "DIR/lib/" "${dir}/${LIBDIR}/" commands "${commands}")
string(REPLACE "DIR" "${dir}" commands "${commands}")
zeldic_run_commands("${commands}" app.cpp ${README})
execute_process(COMMAND env -u LD_LIBRARY_PATH ${WORK}/app ${PACKAGE_FILE}
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE failed)
if(failed OR NOT output MATCHES "package \"Mechanical\" holds element \"Mass\"")
  message(FATAL_ERROR "the program the README's pkg-config commands built failed:\n${output}")
endif()
execute_process(COMMAND env PKG_CONFIG_PATH=${PREFIX}/${LIBDIR}/pkgconfig pkg-config --cflags --libs ZELDicMacro
  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
# The flags as the shell reads them, whatever the prefix holds. pkg-config leaves out the -L of a
# folder the linker searches anyway, as it does /usr's.
separate_arguments(flags UNIX_COMMAND "${flags}")
set(expected "-I${PREFIX}/include/ZELDicMacro" "-L${PREFIX}/${LIBDIR}" -lZELDicMacro)
if(PREFIX STREQUAL "/usr")
  set(expected -I/usr/include/ZELDicMacro -lZELDicMacro)
endif()
if(NOT flags STREQUAL expected)
  message(FATAL_ERROR "pkg-config --cflags --libs ZELDicMacro: ${flags}")
endif()
