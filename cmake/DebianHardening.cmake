# Debian's hardening flags, as dpkg-buildflags gives them with hardening=+all: what that adds to
# the flags of hardening=-all (stack protector, fortified functions, format checks, relro and
# immediate binding), so that Debian's optimisation and debug choices stay the build type's.
# Programs are position independent; the libraries are anyway.
find_program(ZELDIC_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT ZELDIC_DPKG_BUILDFLAGS)
  message(STATUS "No dpkg-buildflags: built without Debian's hardening flags")
  return()
endif()

# The flags of dpkg-buildflags' variable for one setting of DEB_BUILD_MAINT_OPTIONS, as a list.
function(zeldic_debian_buildflags variable options out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=${options}
                          ${ZELDIC_DPKG_BUILDFLAGS} --get ${variable}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

# The flags that hardening=+all adds to hardening=-all.
function(zeldic_debian_hardening variable out)
  zeldic_debian_buildflags(${variable} hardening=+all hardened)
  zeldic_debian_buildflags(${variable} hardening=-all plain)
  list(REMOVE_ITEM hardened ${plain})
  set(${out} ${hardened} PARENT_SCOPE)
endfunction()

zeldic_debian_hardening(CPPFLAGS ZELDIC_HARDENING_CPPFLAGS)
zeldic_debian_hardening(CXXFLAGS ZELDIC_HARDENING_CXXFLAGS)
zeldic_debian_hardening(LDFLAGS ZELDIC_HARDENING_LDFLAGS)
add_compile_options(${ZELDIC_HARDENING_CPPFLAGS} ${ZELDIC_HARDENING_CXXFLAGS})
add_link_options(${ZELDIC_HARDENING_LDFLAGS})
message(STATUS "Debian's hardening flags: ${ZELDIC_HARDENING_CPPFLAGS} ${ZELDIC_HARDENING_CXXFLAGS} "
               "${ZELDIC_HARDENING_LDFLAGS}")

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
