# The Windows release artifact: a .zip of the install tree. The Debian packages come from
# debian/, as Debian builds them.
if(NOT WIN32)
  return()
endif()
set(CPACK_PACKAGE_CONTACT "ZELDicMacro authors <zeldicmacro@example.org>")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
# The files of the .zip carry the time of the release, that of debian/changelog's entry, unless
# SOURCE_DATE_EPOCH says another, so that the same sources give the same bytes. A zip stores
# that time as the packer's local time too, so the packing runs in UTC.
execute_process(COMMAND dpkg-parsechangelog -l ${PROJECT_SOURCE_DIR}/debian/changelog -S Timestamp
  OUTPUT_VARIABLE release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackReleaseTime.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE} "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${release_epoch})
endif()
set(ENV{TZ} UTC)
")
# The folders of the .zip carry the same modes under any umask, as the files do from the install
# rules: the folders that the install makes take the umask's.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/CPackFolderModes.cmake)
file(WRITE ${CPACK_PRE_BUILD_SCRIPTS} [[
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}")
    file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
      WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
]])
# The README and the changelog go with the licence.
install(FILES README.md CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documentation)
include(CPack)
