# Runs CALLER (under EMULATOR) in WORK beside LIBRARY, the DLLs of the platform in PLATFORM_DLLS
# and SAMPLE, once for each row below: the component's fault (ZELDIC_PLATFORM_FAULT), the
# caller's FILE, PACKAGE and ELEMENT, and the lines it must write, report lines among them, in
# order. Together the rows walk the typical road and every report line that a caller can meet.
cmake_minimum_required(VERSION 3.25)
set(G "ZelDicMacroServices::GetPackage- ")
set(E "ZelDicMacroServices::GetElement- ")
set(rows
  "|sample.pkg|Mechanical|Mass" "package \"Mechanical\": found|element \"Mass\": found"
  "|sample.pkg|Mechanical|Torque" "package \"Mechanical\": found|element \"Torque\": not found"
  "|sample.pkg||Mass" "${G}*** ERROR *** Invalid Package Name !|package \"\": not found"
  "||Mechanical|Mass" "${G}*** ERROR *** Invalid File Name !|package \"Mechanical\": not found"
  "|missing.pkg|Mechanical|Mass" "${G}*** ERROR *** QTXIDicMgr::LoadPackage failed !|package \"Mechanical\": not found"
  "|sample.pkg|Mechanical|" "package \"Mechanical\": found|${E}*** ERROR *** Invalid Element Name !|element \"\": not found"
  "GetQTXIDicMgr|sample.pkg|Mechanical|Mass" "${G}*** ERROR *** GetQTXIDicMgr failed !|package \"Mechanical\": not found"
  "Init|sample.pkg|Mechanical|Mass" "${G}*** ERROR *** QTXIDicMgr::Init failed !|package \"Mechanical\": not found"
  "LoadPackage|sample.pkg|Mechanical|Mass" "${G}*** ERROR *** QTXIDicMgr::LoadPackage failed !|package \"Mechanical\": not found"
  "FirstFindPackage|sample.pkg|Mechanical|Mass" "${G}*** BIZARRE ***|package \"Mechanical\": found|element \"Mass\": found"
  "SecondFindPackage|sample.pkg|Mechanical|Mass" "${G}*** BIZARRE 2 ***|package \"Mechanical\": not found"
  "FindElement|sample.pkg|Mechanical|Mass" "package \"Mechanical\": found|${E}*** BIZARRE ***|element \"Mass\": not found")

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${CALLER} ${LIBRARY} ${PLATFORM_DLLS} ${SAMPLE} DESTINATION ${WORK})
get_filename_component(caller ${CALLER} NAME)
set(failures "")
list(LENGTH rows count)
math(EXPR last "${count} - 1")
foreach(index RANGE 0 ${last} 2)
  math(EXPR next "${index} + 1")
  list(GET rows ${index} request)
  list(GET rows ${next} expected)
  string(REPLACE "|" ";" request "${request}")
  list(GET request 0 fault)
  list(GET request 1 package_file)
  list(GET request 2 package)
  list(GET request 3 element)
  string(REPLACE "|" "\n" expected "${expected}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ZELDIC_PLATFORM_FAULT=${fault} ${EMULATOR} ${WORK}/${caller}
          "${package_file}" "${package}" "${element}"
    WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE output ERROR_VARIABLE diagnostic RESULT_VARIABLE status)
  string(REPLACE "\r\n" "\n" output "${output}")
  if(NOT output STREQUAL expected)
    string(APPEND failures "fault \"${fault}\", file \"${package_file}\", package \"${package}\", element "
                           "\"${element}\": exit status ${status}, output:\n${output}"
                           "expected:\n${expected}standard error:\n${diagnostic}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${caller} beside ${LIBRARY}:\n${failures}")
endif()
