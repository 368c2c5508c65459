# Runs CALLER under Wine (EMULATOR) beside the binaries of BIN, as the .zip ships them, stripped
# with their PDBs, in the folder WORK. It faults inside ZELDicMacro.dll, and Wine's debugger,
# which starts at an unhandled fault, must name the function and its source file and line, which
# only the PDB gives it.
file(REMOVE_RECURSE ${WORK})
file(GLOB shipped ${BIN}/*.dll ${BIN}/*.pdb)
file(COPY ${shipped} ${CALLER} DESTINATION ${WORK})
get_filename_component(caller ${CALLER} NAME)
# The status the process ends with is the debugger's choice, so the fault is read from the output.
execute_process(COMMAND ${EMULATOR} ${WORK}/${caller} WORKING_DIRECTORY ${WORK}
  OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 120)
if(NOT output MATCHES "Unhandled exception: page fault")
  message(FATAL_ERROR "${caller} did not fault:\n${output}")
endif()
set(frame "ZelDicMacroServices::GetElement[^\n]*\\[[^\n]*\\\\ZELDicMacro\\\\GetElement\\.cpp:[0-9]+\\] in zeldicmacro")
if(NOT output MATCHES "=>0 [^\n]*${frame}")
  message(FATAL_ERROR "the debugger's backtrace does not name GetElement.cpp and its line in its first frame:\n${output}")
endif()
