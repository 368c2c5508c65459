# Builds the caller for Microsoft's ABI with clang and lld-link against IMPORT_LIBRARY, runs it
# (under EMULATOR) in WORK beside DLLS and SAMPLE, and fails unless its standard output holds,
# byte for byte, its own lines and the library's report lines in the order they were written:
# once with standard output going to a pipe and once to a file.
find_program(CLANG clang)
find_program(LLD_LINK lld-link)
if(NOT CLANG OR NOT LLD_LINK OR NOT EXISTS "${LLVM_DLLTOOL}")
  message("Skipped: the caller for Microsoft's ABI is built with clang, lld-link and llvm-dlltool "
          "(Debian's clang, lld and llvm)")
  return()
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DLLS} ${SAMPLE} DESTINATION ${WORK})
# No C runtime: the caller starts at Start and reaches kernel32 alone, through its own import
# library. Without a frame pointer, a call that pops the wrong number of bytes throws the stack off.
set(werror "")
if(WARNINGS_AS_ERRORS)
  set(werror -Werror)
endif()
execute_process(
  COMMAND ${CLANG} --target=i686-pc-windows-msvc -std=c++17 -O2 -fomit-frame-pointer -fno-exceptions -fno-rtti
          -ffreestanding -Wall -Wextra -Wpedantic ${werror} -c ${SOURCE_DIR}/MsvcCaller.cpp -o ${WORK}/MsvcCaller.obj
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${LLVM_DLLTOOL} -m i386 -k -d ${SOURCE_DIR}/kernel32.def -l ${WORK}/kernel32.lib
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND ${LLD_LINK} /nologo /subsystem:console /entry:Start /nodefaultlib /out:${WORK}/msvc-caller.exe
          ${WORK}/MsvcCaller.obj ${IMPORT_LIBRARY} ${WORK}/kernel32.lib
  COMMAND_ERROR_IS_FATAL ANY)

set(lines
  "identification: 1"
  "package \"Mechanical\": found"
  "element \"Mass\": found"
  "element \"Torque\": not found"
  "package \"Mechanical\" again, with no file: found"
  "GetElement with an empty name:"
  "ZelDicMacroServices::GetElement- *** ERROR *** Invalid Element Name !"
  "null"
  "GetElement with a null name:"
  "ZelDicMacroServices::GetElement- *** ERROR *** Invalid Element Name !"
  "null"
  "GetElement with a null package:"
  "ZelDicMacroServices::GetElement- *** ERROR *** Input argument (Package) is NULL !"
  "null"
  "GetPackage with an empty name:"
  "ZelDicMacroServices::GetPackage- *** ERROR *** Invalid Package Name !"
  "null"
  "GetPackage of a package not loaded, with no file:"
  "ZelDicMacroServices::GetPackage- *** ERROR *** Invalid File Name !"
  "null"
  "GetPackage with a file that cannot be loaded:"
  "ZelDicMacroServices::GetPackage- *** ERROR *** QTXIDicMgr::LoadPackage failed !"
  "null")
string(ASCII 13 10 eol)
list(JOIN lines "${eol}" expected)
string(APPEND expected "${eol}")
string(HEX "${expected}" expected_bytes)

# Read back as bytes: an output variable or a text read would lose the CRs.
foreach(route pipe file)
  set(output ${WORK}/through-${route}.txt)
  if(route STREQUAL "pipe")
    set(reader COMMAND cat)
  else()
    set(reader)
  endif()
  execute_process(COMMAND ${EMULATOR} ${WORK}/msvc-caller.exe ${reader} WORKING_DIRECTORY ${WORK}
    OUTPUT_FILE ${output} ERROR_VARIABLE diagnostic RESULTS_VARIABLE statuses)
  file(READ ${output} output_bytes HEX)
  if(NOT statuses MATCHES "^0(;0)?$" OR NOT output_bytes STREQUAL expected_bytes)
    file(READ ${output} text)
    message(FATAL_ERROR "standard output to a ${route}: exit status ${statuses}, output:\n${text}\n"
                        "bytes:\n${output_bytes}\nexpected:\n${expected_bytes}\nstandard error:\n${diagnostic}")
  endif()
endforeach()
