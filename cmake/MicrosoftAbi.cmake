# Windows: the platform's DLLs are built by Microsoft's compiler, so the library imports from them,
# and the stand-ins export, the names that compiler gives. Each DLL also gets an import library for
# Microsoft's linker, for callers built with that compiler.

# Finds program into variable, or stops, naming the Debian package that has it.
function(zeldic_require_program variable package)
  find_program(${variable} NAMES ${ARGN})
  if(NOT ${variable})
    message(FATAL_ERROR "The Windows build needs ${ARGV2} (Debian's ${package})")
  endif()
endfunction()

zeldic_require_program(ZELDIC_LLVM_DLLTOOL llvm llvm-dlltool)
zeldic_require_program(ZELDIC_LLVM_NM llvm llvm-nm)
zeldic_require_program(ZELDIC_LLVM_AR llvm llvm-ar)
zeldic_require_program(ZELDIC_LLVM_UNDNAME llvm llvm-undname)
zeldic_require_program(ZELDIC_LLVM_CXXFILT llvm llvm-cxxfilt)
zeldic_require_program(ZELDIC_CLANG clang clang)
# The system's and the C++ library's headers as Microsoft's SDK declares them, as far as the
# library and the platform headers use them: there is no Microsoft SDK here.
set(ZELDIC_WINDOWS_SDK_STAND_IN ${PROJECT_SOURCE_DIR}/platform/WindowsSdk)

# Gives target its export table from the module-definition file def, of the current source
# folder. The linker takes a copy in the build tree, which CMake names relative to the folder it
# links in: the PDB keeps the link's command line, and so no path of the checkout.
function(zeldic_export_table target def)
  get_filename_component(name ${def} NAME)
  configure_file(${def} ${CMAKE_CURRENT_BINARY_DIR}/${name} COPYONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name})
endfunction()

# The import libraries for Microsoft's linker, in a folder of their own: MinGW's linker, asked for
# -lZELDicMacro in a static link, takes ZELDicMacro.lib where it finds one, and then misses every
# name, since that library imports Microsoft's.
set(ZELDIC_MSVC_LIBRARY_DIR ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/msvc)

# Makes lib/msvc/<target>.lib, the import library for Microsoft's linker, from def after each link
# of target.
function(zeldic_microsoft_import_library target def)
  set(library ${ZELDIC_MSVC_LIBRARY_DIR}/${target}.lib)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZELDIC_MSVC_LIBRARY_DIR}
    COMMAND ${ZELDIC_LLVM_DLLTOOL} -m i386 -d ${def} -l ${library}
    BYPRODUCTS ${library})
endfunction()

# Links target to the platform's DLLs under Microsoft's names: its sources are compiled once more in
# that compiler's mode, only to read which names it would import, and target links import
# libraries that map its GCC names onto those (cmake/MicrosoftImports.cmake). platform_libraries are
# the platform's import libraries for Microsoft's linker, one per DLL.
function(zeldic_import_platform_by_microsoft_names target platform_libraries)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${target}.microsoft)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  set(objects)
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME_WE)
    set(object ${work}/${name}.obj)
    # Ninja makes an output's folder, Makefiles do not.
    add_custom_command(OUTPUT ${object}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
      COMMAND ${ZELDIC_CLANG} --target=i686-pc-windows-msvc -std=c++17 -nostdinc
              -isystem ${ZELDIC_WINDOWS_SDK_STAND_IN}
              "-I$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,;-I>"
              "-D$<JOIN:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>,;-D>"
              -MD -MF ${object}.d -c ${CMAKE_CURRENT_SOURCE_DIR}/${source} -o ${object}
      DEPENDS ${source} DEPFILE ${object}.d COMMAND_EXPAND_LISTS VERBATIM
      COMMENT "Reading the platform names of ${source} as Microsoft's compiler gives them")
    list(APPEND objects ${object})
  endforeach()
  add_custom_target(${target}_microsoft_objects DEPENDS ${objects})
  add_dependencies(${target} ${target}_microsoft_objects)

  # The linker is given them relative to the folder it runs in, Ninja's the top of the build tree,
  # the Makefiles' the target's own: the PDB keeps the link's command line, and so no path of the
  # checkout. Being made before the link, they cannot be named as libraries, which a link needs
  # to exist before it starts.
  if(CMAKE_GENERATOR MATCHES "Ninja")
    set(link_folder ${CMAKE_BINARY_DIR})
  else()
    set(link_folder ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(imports)
  foreach(library IN LISTS platform_libraries)
    get_filename_component(module ${library} NAME_WE)
    file(RELATIVE_PATH import ${link_folder} ${work}/lib${module}.imports.a)
    list(APPEND imports ${import})
  endforeach()
  # Before the link, once the target's own objects are compiled: their GCC names are read from them.
  add_custom_command(TARGET ${target} PRE_LINK
    COMMAND ${CMAKE_COMMAND} -DNM=${ZELDIC_LLVM_NM} -DAR=${ZELDIC_LLVM_AR} -DUNDNAME=${ZELDIC_LLVM_UNDNAME}
            -DCXXFILT=${ZELDIC_LLVM_CXXFILT} -DDLLTOOL=${CMAKE_DLLTOOL} "-DGCC_OBJECTS=$<TARGET_OBJECTS:${target}>"
            "-DMS_OBJECTS=${objects}" "-DPLATFORM_LIBRARIES=${platform_libraries}" -DOUTPUT_DIR=${work}
            -P ${PROJECT_SOURCE_DIR}/cmake/MicrosoftImports.cmake
    VERBATIM)
  target_link_options(${target} PRIVATE ${imports})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${platform_libraries}
    ${PROJECT_SOURCE_DIR}/cmake/MicrosoftImports.cmake)
endfunction()
