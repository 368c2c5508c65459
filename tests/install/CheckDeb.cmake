# Checks the Debian packages that dpkg-buildpackage made in DEBS, of version DEB_VERSION for
# ARCHITECTURE, with the libraries in LIBDIR (Debian's multiarch folder), and unpacks them all
# into one scratch root WORK/root. Fails unless each package holds exactly its files and names
# what it needs; the libraries come with symbols files, the ldconfig trigger and no maintainer
# script, and each has its -dbgsym package; the libraries and -dev are Multi-Arch: same and
# zeldic-lookup Multi-Arch: foreign; nothing carries a RUNPATH; and zeldic-lookup runs from the
# scratch root.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(REGEX MATCH "^[0-9]+" major ${DEB_VERSION})
string(REGEX REPLACE "-[^-]*$" "" version ${DEB_VERSION})
set(runtime libzeldicmacro${major})
set(standins libzeldicmacro-standins${major})
set(dev libzeldicmacro-dev)

# What each package holds besides its copyright file and Debian changelog, and names in Depends.
set(files_${runtime} usr/${LIBDIR}/libZELDicMacro.so.${major} usr/${LIBDIR}/libZELDicMacro.so.${version})
# A site with the platform's own libraries has them from whatever provides their sonames.
set(depends_${runtime} "libstdc\\+\\+6.*${standins} \\(>= ${version}\\) \\| libqtxidicinterfaces\\.so\\.1.*${standins} \\(>= ${version}\\) \\| libvellib\\.so\\.1")
set(files_${standins})
foreach(library QTXIDicInterfaces VELLIB)
  list(APPEND files_${standins} usr/${LIBDIR}/lib${library}.so.${major} usr/${LIBDIR}/lib${library}.so.${version})
endforeach()
set(depends_${standins} "libstdc\\+\\+6")

set(files_${dev} usr/${LIBDIR}/pkgconfig/ZELDicMacro.pc usr/share/doc/${dev}/changelog.gz)
foreach(library QTXIDicInterfaces VELLIB ZELDicMacro)
  list(APPEND files_${dev} usr/${LIBDIR}/lib${library}.so)
endforeach()
foreach(header GetQTXIDicMgr IUnknown QTXIDicElement QTXIDicInterfacesExport QTXIDicMgr QTXIDicPackage VELLIBExport
        WYMString ZELDicMacroExport ZelDicMacroServices)
  list(APPEND files_${dev} usr/include/ZELDicMacro/${header}.h)
endforeach()
foreach(file Config ConfigVersion Targets Targets-none)
  list(APPEND files_${dev} usr/${LIBDIR}/cmake/ZELDicMacro/ZELDicMacro${file}.cmake)
endforeach()
set(depends_${dev} "${standins} \\(= ${DEB_VERSION}\\), ${runtime} \\(= ${DEB_VERSION}\\)")

set(files_zeldic-lookup usr/bin/zeldic-lookup usr/share/ZELDicMacro/sample.pkg usr/share/man/man1/zeldic-lookup.1.gz)
set(depends_zeldic-lookup "libstdc\\+\\+6.*${runtime} \\(>= ${version}\\)")

set(root ${WORK}/root)
foreach(package ${runtime} ${standins} ${dev} zeldic-lookup)
  set(deb ${DEBS}/${package}_${DEB_VERSION}_${ARCHITECTURE}.deb)
  if(NOT EXISTS ${deb})
    message(FATAL_ERROR "no ${package}_${DEB_VERSION}_${ARCHITECTURE}.deb in ${DEBS}")
  endif()
  execute_process(COMMAND dpkg-deb --field ${deb} Version Depends Multi-Arch OUTPUT_VARIABLE fields COMMAND_ERROR_IS_FATAL ANY)
  if(NOT fields MATCHES "Version: ${DEB_VERSION}\n" OR NOT fields MATCHES "Depends: [^\n]*${depends_${package}}")
    message(FATAL_ERROR "${package}: ${fields}expected Version ${DEB_VERSION} and Depends matching ${depends_${package}}")
  endif()
  # The libraries and -dev of two architectures install side by side; the program of either
  # serves callers of both.
  set(multiarch same)
  if(package STREQUAL "zeldic-lookup")
    set(multiarch foreign)
  endif()
  if(NOT fields MATCHES "Multi-Arch: ${multiarch}\n")
    message(FATAL_ERROR "${package}: ${fields}expected Multi-Arch: ${multiarch}")
  endif()

  set(unpacked ${WORK}/${package})
  execute_process(COMMAND dpkg -x ${deb} ${unpacked} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND dpkg -x ${deb} ${root} COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${unpacked} ${unpacked}/*)
  list(SORT files)
  # Each package carries the lintian overrides of debian/, which justify the tags left.
  set(expected ${files_${package}} usr/share/doc/${package}/copyright usr/share/doc/${package}/changelog.Debian.gz
      usr/share/lintian/overrides/${package})
  list(SORT expected)
  if(NOT files STREQUAL expected)
    string(REPLACE ";" "\n  " files "${files}")
    string(REPLACE ";" "\n  " expected "${expected}")
    message(FATAL_ERROR "${package} holds\n  ${files}\nexpected\n  ${expected}")
  endif()

  foreach(file IN LISTS files)
    execute_process(COMMAND readelf -d ${unpacked}/${file} OUTPUT_VARIABLE dynamic ERROR_QUIET)
    if(dynamic MATCHES "\\((RUNPATH|RPATH)\\)[^\n]*")
      message(FATAL_ERROR "${package}: ${file} carries ${CMAKE_MATCH_0}")
    endif()
  endforeach()
  if(files MATCHES "\\.so\\.${major}(;|$)" OR package STREQUAL "zeldic-lookup")
    if(NOT EXISTS ${DEBS}/${package}-dbgsym_${DEB_VERSION}_${ARCHITECTURE}.deb)
      message(FATAL_ERROR "no ${package}-dbgsym_${DEB_VERSION}_${ARCHITECTURE}.deb in ${DEBS}")
    endif()
  endif()
endforeach()

# The libraries' packages: a symbols file, the ldconfig trigger and no maintainer script.
foreach(package ${runtime} ${standins})
  set(deb ${DEBS}/${package}_${DEB_VERSION}_${ARCHITECTURE}.deb)
  execute_process(COMMAND dpkg-deb --ctrl-tarfile ${deb} COMMAND tar -t OUTPUT_VARIABLE control COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "(^|\n)\\./(\n|$)" "\\1" control "${control}")
  if(NOT control STREQUAL "./control\n./md5sums\n./shlibs\n./symbols\n./triggers\n")
    message(FATAL_ERROR "${package}'s control archive holds:\n${control}expected control, md5sums, shlibs, symbols and triggers")
  endif()
  execute_process(COMMAND dpkg-deb --info ${deb} triggers OUTPUT_VARIABLE triggers COMMAND_ERROR_IS_FATAL ANY)
  if(NOT triggers MATCHES "(^|\n)activate-noawait ldconfig\n")
    message(FATAL_ERROR "${package} triggers:\n${triggers}expected the ldconfig trigger")
  endif()
endforeach()

# Unpacked outside /usr, the libraries are found where they would be installed.
execute_process(COMMAND env LD_LIBRARY_PATH=${root}/usr/${LIBDIR} ${root}/usr/bin/zeldic-lookup OUTPUT_VARIABLE road ERROR_VARIABLE road RESULT_VARIABLE failed)
if(failed OR NOT road MATCHES "element \"Mass\": found")
  message(FATAL_ERROR "zeldic-lookup from the packages failed:\n${road}")
endif()
