# The installed library: headers, the three libraries, a CMake package, a pkg-config file and
# the licence. Each file belongs to a component, as the Debian packages split them: the
# libraries, the development files, and (examples/) the example caller.
include(CMakePackageConfigHelpers)

set(ZELDIC_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ZELDicMacro)
# Platform headers have generic names (IUnknown.h), so they all go in a folder of our own.
set(ZELDIC_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/ZELDicMacro)

# A build against the maker's platform installs the library alone: the platform is the maker's.
set(ZELDIC_INSTALLED_LIBRARIES ZELDicMacro)
if(NOT ZELDICMACRO_PLATFORM_SDK)
  list(APPEND ZELDIC_INSTALLED_LIBRARIES QTXIDicInterfaces VELLIB)
endif()
install(TARGETS ${ZELDIC_INSTALLED_LIBRARIES} EXPORT ZELDicMacroTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT libraries
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libraries NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  FILE_SET HEADERS DESTINATION ${ZELDIC_INCLUDE_DIR} COMPONENT development)
if(WIN32)
  # The import libraries for Microsoft's linker, in their folder below the MinGW ones.
  list(TRANSFORM ZELDIC_INSTALLED_LIBRARIES PREPEND ${ZELDIC_MSVC_LIBRARY_DIR}/ OUTPUT_VARIABLE msvc_libraries)
  list(TRANSFORM msvc_libraries APPEND .lib)
  install(FILES ${msvc_libraries} DESTINATION ${CMAKE_INSTALL_LIBDIR}/msvc COMPONENT development)
  install(FILES cmake/ZELDicMacroMsvcImportLibrary.cmake DESTINATION ${ZELDIC_PACKAGE_DIR} COMPONENT development)
endif()
install(EXPORT ZELDicMacroTargets NAMESPACE ZELDicMacro:: DESTINATION ${ZELDIC_PACKAGE_DIR} COMPONENT development)

configure_package_config_file(cmake/ZELDicMacroConfig.cmake.in ZELDicMacroConfig.cmake
  INSTALL_DESTINATION ${ZELDIC_PACKAGE_DIR})
# A new major version changes the libraries' SOVERSION, so only the same major fits.
write_basic_package_version_file(ZELDicMacroConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ZELDicMacroConfig.cmake ${PROJECT_BINARY_DIR}/ZELDicMacroConfigVersion.cmake
  DESTINATION ${ZELDIC_PACKAGE_DIR} COMPONENT development)

# On Linux the prefix is the one installed into (cmake --install --prefix), written when
# installing, so that the paths are plain ones. The stand-ins are the library's own dependencies: only a static
# link needs them named.
set(ZELDIC_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(WIN32)
  # The .zip is unpacked anywhere: its prefix is found from the file's own folder.
  file(RELATIVE_PATH pc_to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
  set(ZELDIC_PC_PREFIX "\${pcfiledir}/${pc_to_prefix}")
  # The import libraries by their files: a static link (-static) searches no .dll.a for -l.
  set(ZELDIC_PC_LIBS "\${libdir}/libZELDicMacro.dll.a")
  set(ZELDIC_PC_LIBS_PRIVATE)
  if(NOT ZELDICMACRO_PLATFORM_SDK)
    set(ZELDIC_PC_LIBS_PRIVATE "\${libdir}/libQTXIDicInterfaces.dll.a \${libdir}/libVELLIB.dll.a")
  endif()
else()
  set(ZELDIC_PC_PREFIX "@ZELDIC_PC_INSTALL_PREFIX@")
  set(ZELDIC_PC_LIBS "-L\${libdir} -lZELDicMacro")
  set(ZELDIC_PC_LIBS_PRIVATE "-lQTXIDicInterfaces -lVELLIB")
endif()
configure_file(cmake/ZELDicMacro.pc.in ZELDicMacro.pc.in @ONLY)
# The paths are bracketed, as the code is read again when installing, and the build folder may
# hold blanks or quotes. pkg-config reads a blank in a value as the end of a flag unless escaped.
install(CODE "string(REPLACE \" \" [[\\ ]] ZELDIC_PC_INSTALL_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file([==[${PROJECT_BINARY_DIR}/ZELDicMacro.pc.in]==] [==[${PROJECT_BINARY_DIR}/ZELDicMacro.pc]==] @ONLY)"
  COMPONENT development)
install(FILES ${PROJECT_BINARY_DIR}/ZELDicMacro.pc DESTINATION ${ZELDIC_PC_DIR} COMPONENT development)

# The Debian packages carry the licence in their copyright files instead.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)
