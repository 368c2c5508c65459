# Fails unless debian/changelog's entry (in SOURCE) is of the project's VERSION, with that
# version's date in CHANGELOG.md: the build reads both from CMakeLists.txt and CHANGELOG.md, which
# the upstream tarball holds, and Debian's packaging from debian/changelog, which it leaves out.
file(STRINGS ${SOURCE}/debian/changelog first LIMIT_COUNT 1)
file(STRINGS ${SOURCE}/debian/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE "^[^ ]+ \\(([0-9]+:)?([^)]+)-[^-)]+\\).*" "\\2" debian_version "${first}")
string(REGEX REPLACE "^ -- .*>  " "" debian_time "${trailer}")
execute_process(COMMAND date -u -d "${debian_time}" +%F OUTPUT_VARIABLE debian_date
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(STRINGS ${SOURCE}/CHANGELOG.md heading REGEX "^## \\[${VERSION}\\] - " LIMIT_COUNT 1)
string(REGEX REPLACE ".* - " "" date "${heading}")
if(NOT debian_version STREQUAL VERSION OR NOT debian_date STREQUAL date)
  message(FATAL_ERROR "debian/changelog's entry is of ${debian_version}, dated ${debian_date}; "
                      "the project's version is ${VERSION}, dated ${date} in CHANGELOG.md")
endif()
