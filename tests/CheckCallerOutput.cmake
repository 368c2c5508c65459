# Runs the example caller (under EMULATOR, if any) on a file it cannot load and fails unless
# its standard output holds, byte for byte, the library's report line and then the caller's
# own line, each ending as the caller's platform ends text lines (EOL: CRLF or LF).
if(EOL STREQUAL "CRLF")
  string(ASCII 13 10 eol)
else()
  string(ASCII 10 eol)
endif()
# Through a file read as bytes: an output variable or a text read would lose the CRs.
execute_process(COMMAND ${EMULATOR} ${PROGRAM} no-such-file.pkg Mechanical
  OUTPUT_FILE ${OUTPUT} ERROR_VARIABLE diagnostic RESULT_VARIABLE status)
file(READ ${OUTPUT} output_bytes HEX)
set(expected "ZelDicMacroServices::GetPackage- *** ERROR *** QTXIDicMgr::LoadPackage failed !${eol}")
string(APPEND expected "package \"Mechanical\": not found${eol}")
string(HEX "${expected}" expected_bytes)
if(NOT status EQUAL 1 OR NOT output_bytes STREQUAL expected_bytes)
  message(FATAL_ERROR "status ${status}, output:\n${output_bytes}\nexpected:\n${expected_bytes}\n"
                      "standard error:\n${diagnostic}")
endif()
