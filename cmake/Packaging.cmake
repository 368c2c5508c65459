# The Windows release artifact: a .zip of the install tree. The Debian packages come from
# debian/, as Debian builds them.
if(NOT WIN32)
  return()
endif()
set(CPACK_PACKAGE_CONTACT "ZELDicMacro authors <zeldicmacro@example.org>")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
include(CPack)
