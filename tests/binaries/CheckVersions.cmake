# Fails unless each of BINARIES in BIN has a version resource, as READER (run under EMULATOR)
# reads it through Windows' own calls: the fixed numbers and both version strings are VERSION,
# the file type fits the file, the names are the file's own and the product's, the copyright
# names the MIT licence, and the authors and a description are given.
string(REGEX MATCH "^[0-9]+\\.[0-9]+\\.[0-9]+" version ${VERSION})
include(${CMAKE_CURRENT_LIST_DIR}/RunReader.cmake)
zeldic_run_reader("the version resources")

foreach(binary IN LISTS BINARIES)
  get_filename_component(name ${binary} NAME_WE)
  if(binary MATCHES "\\.exe$")
    set(type program)
  else()
    set(type DLL)
  endif()
  string(REPLACE "." "\\." version_pattern ${version})
  string(REPLACE "." "\\." binary_pattern ${binary})
  set(expected
    "fixed file version: ${version_pattern}\\.0"
    "fixed product version: ${version_pattern}\\.0"
    "file type: ${type}"
    "CompanyName: [^\n]+"
    "FileDescription: [^\n]+"
    "FileVersion: ${version_pattern}"
    "InternalName: ${name}"
    "LegalCopyright: Copyright [^\n]*MIT[^\n]*"
    "OriginalFilename: ${binary_pattern}"
    "ProductName: ${PRODUCT}"
    "ProductVersion: ${version_pattern}")
  list(JOIN expected "\n" pattern)
  string(FIND "${output}" "file: ${binary}\n" start)
  if(start LESS 0)
    message(FATAL_ERROR "no version resource read for ${binary}:\n${output}")
  endif()
  string(SUBSTRING "${output}" ${start} -1 block)
  string(REGEX REPLACE "^file: [^\n]*\n" "" block "${block}")
  if(NOT block MATCHES "^${pattern}\n")
    message(FATAL_ERROR "${binary}: the version resource reads\n${block}\nexpected lines matching\n${pattern}")
  endif()
endforeach()
