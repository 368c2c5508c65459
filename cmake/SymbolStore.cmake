# Copies PDB, the PDB of BINARY, into the folder STORE as a symbol server serves it, under the
# folder that BINARY's own CodeView entry (read with READOBJ) names: NAME.pdb/<GUID><age>/NAME.pdb,
# the GUID's 32 digits without dashes and the age in hex. What the folder held before for NAME.pdb,
# a PDB of an earlier link, goes.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/CodeViewRecord.cmake)

zeldic_codeview_record(${READOBJ} ${BINARY} record)
get_filename_component(name ${PDB} NAME)
if(NOT record_PDB STREQUAL name)
  message(FATAL_ERROR "${BINARY} names the PDB ${record_PDB}, not ${name}")
endif()
string(REPLACE "-" "" guid ${record_GUID})
math(EXPR age "${record_AGE}" OUTPUT_FORMAT HEXADECIMAL)
string(REGEX REPLACE "^0x" "" age ${age})
string(TOUPPER ${age} age)
file(REMOVE_RECURSE ${STORE}/${name})
file(COPY ${PDB} DESTINATION ${STORE}/${name}/${guid}${age})
