# Packs the build tree into a .deb and unpacks it into a scratch root with dpkg -x. Fails
# unless the package names its version and the C++ runtime it needs, holds exactly the
# install tree under /usr, and its zeldic-lookup (when EXAMPLES) runs from the scratch root.
file(REMOVE_RECURSE ${WORK})
set(config_option)
if(CONFIG)
  set(config_option -C ${CONFIG})
endif()
execute_process(COMMAND ${CPACK} -G DEB ${config_option} -B ${WORK} --config ${BUILD_DIR}/CPackConfig.cmake
  OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE failed)
file(GLOB deb ${WORK}/*.deb)
list(LENGTH deb debs)
if(failed OR NOT debs EQUAL 1)
  message(FATAL_ERROR "cpack made ${debs} .deb files:\n${log}")
endif()

execute_process(COMMAND dpkg-deb --field ${deb} Version OUTPUT_VARIABLE version
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND dpkg-deb --field ${deb} Depends OUTPUT_VARIABLE depends
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT version STREQUAL VERSION OR NOT depends MATCHES "libstdc\\+\\+6")
  message(FATAL_ERROR "Version: ${version}, expected ${VERSION}\nDepends: ${depends}, expected to name libstdc++6")
endif()

set(root ${WORK}/root)
execute_process(COMMAND dpkg -x ${deb} ${root} COMMAND_ERROR_IS_FATAL ANY)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
list(SORT files)

if(CONFIG)
  string(TOLOWER ${CONFIG} targets_config)
else()
  set(targets_config noconfig)
endif()
set(expected usr/${LIBDIR}/pkgconfig/ZELDicMacro.pc)
if(EXAMPLES)
  list(APPEND expected usr/${BINDIR}/zeldic-lookup usr/${DATADIR}/ZELDicMacro/sample.pkg)
endif()
foreach(header GetQTXIDicMgr IUnknown QTXIDicElement QTXIDicInterfacesExport QTXIDicMgr QTXIDicPackage VELLIBExport
        WYMString ZELDicMacroExport ZelDicMacroServices)
  list(APPEND expected usr/${INCLUDEDIR}/ZELDicMacro/${header}.h)
endforeach()
foreach(library QTXIDicInterfaces VELLIB ZELDicMacro)
  list(APPEND expected usr/${LIBDIR}/lib${library}.so usr/${LIBDIR}/lib${library}.so.${VERSION})
  string(REGEX MATCH "^[0-9]+" major ${VERSION})
  list(APPEND expected usr/${LIBDIR}/lib${library}.so.${major})
endforeach()
foreach(file Config ConfigVersion Targets Targets-${targets_config})
  list(APPEND expected usr/${LIBDIR}/cmake/ZELDicMacro/ZELDicMacro${file}.cmake)
endforeach()
list(SORT expected)
if(NOT files STREQUAL expected)
  string(REPLACE ";" "\n  " files "${files}")
  string(REPLACE ";" "\n  " expected "${expected}")
  message(FATAL_ERROR "the package holds\n  ${files}\nexpected\n  ${expected}")
endif()

if(EXAMPLES)
  execute_process(COMMAND ${root}/usr/${BINDIR}/zeldic-lookup
    OUTPUT_VARIABLE road ERROR_VARIABLE road RESULT_VARIABLE failed)
  if(failed OR NOT road MATCHES "element \"Mass\": found")
    message(FATAL_ERROR "zeldic-lookup from the package failed:\n${road}")
  endif()
endif()
