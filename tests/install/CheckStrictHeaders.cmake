# Compiles each installed header on its own as a strict pkg-config consumer does: with the flags
# pkg-config gives, which name no system include folder, and every warning an error.
file(GLOB headers RELATIVE ${PREFIX}/include/ZELDicMacro ${PREFIX}/include/ZELDicMacro/*.h)
if(NOT headers)
  message(FATAL_ERROR "no headers installed in ${PREFIX}/include/ZELDicMacro")
endif()
execute_process(COMMAND env PKG_CONFIG_PATH=${PREFIX}/${LIBDIR}/pkgconfig pkg-config --cflags ZELDicMacro
  OUTPUT_VARIABLE cflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(cflags UNIX_COMMAND "${cflags}")
file(MAKE_DIRECTORY ${WORK})
set(failures "")
foreach(header IN LISTS headers)
  string(MAKE_C_IDENTIFIER ${header} unit)
  file(WRITE ${WORK}/${unit}.cpp "#include \"${header}\"\n")
  execute_process(COMMAND ${COMPILER} -std=c++17 -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Werror
                          ${cflags} -fsyntax-only ${WORK}/${unit}.cpp
    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE failed)
  if(failed)
    string(APPEND failures "${header}:\n${log}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "installed headers warn a strict consumer:\n${failures}")
endif()
