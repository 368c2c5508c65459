# Runs the cl line of DOC (docs/windows.md) as written in WORK, a copy of the install tree
# PREFIX laid out as the unpacked .zip, on the caller of README ("Using it"): with CLANG_CL for
# cl, for 32-bit x86, the stand-in of the system's headers SDK_STAND_IN, lld-link, and main as
# the entry point, since there is no Microsoft C runtime. The program must run under EMULATOR beside the DLLs
# of PREFIX/bin and SAMPLE as the package file it names, ending well and writing nothing.
include(${CMAKE_CURRENT_LIST_DIR}/ReadmeCaller.cmake)
file(READ ${DOC} doc)
if(NOT doc MATCHES "```bat\n(cl [^\n]*)\n```")
  message(FATAL_ERROR "${DOC} shows no cl line")
endif()
separate_arguments(line WINDOWS_COMMAND "${CMAKE_MATCH_1}")
list(POP_FRONT line)
list(TRANSFORM line REPLACE "\\\\" "/")

file(REMOVE_RECURSE ${WORK})
file(COPY ${PREFIX}/include ${PREFIX}/lib DESTINATION ${WORK})
file(GLOB dlls ${PREFIX}/bin/*.dll)
file(COPY ${dlls} DESTINATION ${WORK})
configure_file(${SAMPLE} ${WORK}/parts.pkg COPYONLY)
zeldic_readme_caller(${README} ${WORK}/caller.cpp)

execute_process(
  COMMAND ${CLANG_CL} --target=i686-pc-windows-msvc /X -imsvc ${SDK_STAND_IN} /GS- -fuse-ld=lld ${line}
          /link /entry:main /nodefaultlib /subsystem:console /manifest:no
  WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE failed)
if(failed OR NOT EXISTS ${WORK}/caller.exe)
  message(FATAL_ERROR "the cl line of ${DOC} (${line}) failed:\n${log}")
endif()
execute_process(COMMAND ${EMULATOR} ${WORK}/caller.exe WORKING_DIRECTORY ${WORK}
  OUTPUT_VARIABLE output ERROR_VARIABLE diagnostic RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT output STREQUAL "")
  message(FATAL_ERROR "the README's caller: exit status ${status}, output:\n${output}\nstandard error:\n${diagnostic}")
endif()
