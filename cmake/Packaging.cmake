# The Windows release artifact: a .zip of the install tree. The Debian packages come from
# debian/, as Debian builds them.
if(NOT WIN32)
  return()
endif()
set(CPACK_PACKAGE_CONTACT "ZELDicMacro authors <zeldicmacro@example.org>")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
# The files of the .zip carry the time of the release, the date of the project's version in
# CHANGELOG.md, unless SOURCE_DATE_EPOCH says another, so that the same sources give the same
# bytes. The upstream tarball, which leaves debian/ out, holds it too. A zip stores that time as
# the packer's local time too, so the packing runs in UTC.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md release_line REGEX "^## \\[${PROJECT_VERSION}\\] - [0-9-]+$" LIMIT_COUNT 1)
if(NOT release_line)
  message(FATAL_ERROR "CHANGELOG.md has no heading \"## [${PROJECT_VERSION}] - DATE\" for the project's version")
endif()
string(REGEX REPLACE ".* - " "" release_date "${release_line}")
execute_process(COMMAND date -u -d "${release_date}" +%s OUTPUT_VARIABLE release_epoch
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackReleaseTime.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE} "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${release_epoch})
endif()
set(ENV{TZ} UTC)
")
# CPack adds the files in the order that the file system lists each folder, which differs from
# one file system to another: the .zip is made again from the same files in the order of their
# names. It holds files alone, as a folder given would bring its files in that listing's order;
# unpacking makes the folders.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/CPackSortedZip.cmake)
file(WRITE ${CPACK_POST_BUILD_SCRIPTS} "set(cmake [==[${CMAKE_COMMAND}]==])\n" [[
cmake_path(GET CPACK_TEMPORARY_DIRECTORY PARENT_PATH staging)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${staging}" "${CPACK_TEMPORARY_DIRECTORY}/*")
list(SORT files)
list(JOIN files "\n" listed)
file(WRITE "${staging}/sorted-files.txt" "${listed}\n")
foreach(zip IN LISTS CPACK_PACKAGE_FILES)
  file(REMOVE "${zip}")
  execute_process(COMMAND "${cmake}" -E tar cf "${zip}" --format=zip "--files-from=${staging}/sorted-files.txt"
    WORKING_DIRECTORY "${staging}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
]])
# The README, the changelog and the pages that the README links to, and those they link to, go
# with the licence, placed as in the sources, so that every link leads to its page in the .zip.
install(FILES README.md CHANGELOG.md CONTRIBUTING.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documentation)
install(DIRECTORY docs DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documentation FILES_MATCHING PATTERN "*.md")
install(FILES bench/README.md bench/cost.png bench/threads.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/bench
  COMPONENT documentation)
include(CPack)
