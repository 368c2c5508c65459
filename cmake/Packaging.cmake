# Release artifacts made of the install tree: Debian packages on Linux, a .zip on Windows.
set(CPACK_PACKAGE_CONTACT "ZELDicMacro authors <zeldicmacro@example.org>")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  include(CPack)
  return()
endif()

# As Debian splits a library: the runtime package named after the soname, the development
# files, and the example caller on its own. The licence file goes only into the copyright
# files, where Debian wants it.
set(ZELDIC_DEB_SOURCE zeldicmacro)
set(ZELDIC_DEB_RUNTIME lib${ZELDIC_DEB_SOURCE}${PROJECT_VERSION_MAJOR})
set(ZELDIC_DEB_REVISION 1)
set(ZELDIC_DEB_VERSION ${PROJECT_VERSION}-${ZELDIC_DEB_REVISION})
# The date of the Debian changelog's entry, which a new version moves on.
set(ZELDIC_DEB_DATE "Tue, 22 Dec 2026 12:00:00 +0000")
set(CPACK_COMPONENTS_ALL libraries development)
if(ZELDICMACRO_BUILD_EXAMPLES)
  list(APPEND CPACK_COMPONENTS_ALL lookup)
endif()

set(CPACK_GENERATOR DEB)
# Each package's description starts with a synopsis of its own. CPack puts the summary in
# front of every description unless the summary is its own default, so the default it is.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZELDIC_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_SOURCE ${ZELDIC_DEB_SOURCE})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# Depends on the C and C++ runtimes the binaries were linked against, and on our libraries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/bin)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

set(CPACK_DEBIAN_LIBRARIES_PACKAGE_NAME ${ZELDIC_DEB_RUNTIME})
set(CPACK_DEBIAN_LIBRARIES_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_LIBRARIES_DESCRIPTION "packages and elements of the PLM dictionary for simple callers
ZELDicMacro gives simple callers two calls into a PLM dictionary of named
packages holding named elements: GetPackage, which loads the package file
when the dictionary does not hold the package yet, and GetElement.
.
This package holds the shared libraries: ZELDicMacro and the stand-ins of
the dictionary component QTXIDicInterfaces and of the base library VELLIB.")
# ldconfig runs once after all packages are unpacked.
file(WRITE ${PROJECT_BINARY_DIR}/debian/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_LIBRARIES_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/triggers)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME lib${ZELDIC_DEB_SOURCE}-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS libraries)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "packages and elements of the PLM dictionary - development files
ZELDicMacro gives simple callers two calls into a PLM dictionary of named
packages holding named elements.
.
This package holds the headers, the CMake package ZELDicMacro and the
pkg-config file ZELDicMacro.pc.")

set(CPACK_DEBIAN_LOOKUP_PACKAGE_NAME zeldic-lookup)
set(CPACK_DEBIAN_LOOKUP_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_LOOKUP_DEPENDS libraries)
set(CPACK_COMPONENT_LOOKUP_DESCRIPTION "look up packages and elements of the PLM dictionary
zeldic-lookup looks a package up in the PLM dictionary through ZELDicMacro,
loading its package file when needed, then each element asked for, and
prints whether each was found. With no arguments it shows the typical
road on its sample package file.")

# Each package's copyright file and Debian changelog, in the packages only.
file(READ LICENSE licence)
string(REGEX REPLACE "^.*\n\n(Permission)" "\\1" licence "${licence}")
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
set(ZELDIC_LICENCE_PARAGRAPH " ${licence}")
configure_file(cmake/debian/copyright.in debian/copyright @ONLY)
configure_file(cmake/debian/changelog.in debian/changelog @ONLY)
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} COMPONENT)
  set(package ${CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME})
  set(doc ${PROJECT_BINARY_DIR}/debian/${package})
  zeldic_gzip(zeldic_debian_changelog_${component} ${PROJECT_BINARY_DIR}/debian/changelog ${doc}/changelog.Debian.gz)
  install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${doc}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
include(CPack)
