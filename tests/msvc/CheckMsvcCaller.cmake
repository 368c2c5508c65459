# Runs CALLER, the caller built for Microsoft's ABI (MsvcCaller.cpp), under EMULATOR in WORK
# beside DLLS and SAMPLE, and fails unless its standard output holds, byte for byte, its own lines
# and the library's report lines in the order they were written: once with standard output going
# to a pipe and once to a file.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${CALLER} ${DLLS} ${SAMPLE} DESTINATION ${WORK})
get_filename_component(caller ${CALLER} NAME)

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
  execute_process(COMMAND ${EMULATOR} ${WORK}/${caller} ${reader} WORKING_DIRECTORY ${WORK}
    OUTPUT_FILE ${output} ERROR_VARIABLE diagnostic RESULTS_VARIABLE statuses)
  file(READ ${output} output_bytes HEX)
  if(NOT statuses MATCHES "^0(;0)?$" OR NOT output_bytes STREQUAL expected_bytes)
    file(READ ${output} text)
    message(FATAL_ERROR "standard output to a ${route}: exit status ${statuses}, output:\n${text}\n"
                        "bytes:\n${output_bytes}\nexpected:\n${expected_bytes}\nstandard error:\n${diagnostic}")
  endif()
endforeach()
