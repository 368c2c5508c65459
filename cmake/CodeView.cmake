# Windows: the modules whose PDBs hold types, line tables and procedures, for the debuggers of
# Windows, which read CodeView. GCC writes none; clang does, and lld links it into the PDBs.

# The folder under which every PDB names the sources and the paths of the link, for a debugger
# pointed at a checkout there: no folder of the build machine.
set(ZELDIC_PDB_SOURCE_FOLDER C:/ZELDicMacro)
option(ZELDICMACRO_CODEVIEW
  "Windows: compile the library and VELLIB with clang, so that their PDBs hold types, line tables and procedures; otherwise GCC compiles them, and their PDBs hold public symbols"
  ON)
if(ZELDICMACRO_CODEVIEW)
  set(ZELDIC_SOURCE_LINK ${PROJECT_BINARY_DIR}/.sources)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR} ${ZELDIC_SOURCE_LINK} SYMBOLIC)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name OUTPUT_VARIABLE libgcc
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  get_filename_component(gcc_dir ${libgcc} DIRECTORY)
  set(ZELDIC_CODEVIEW_LAUNCHER ${CMAKE_COMMAND} -DCLANG=${ZELDIC_CLANG} -DGCC_DIR=${gcc_dir}
    -DMINGW_INCLUDE=${CMAKE_FIND_ROOT_PATH}/include -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DSOURCE_LINK=${ZELDIC_SOURCE_LINK} -P ${PROJECT_SOURCE_DIR}/cmake/CodeViewCompile.cmake --)
endif()

# Compiles target with clang, with CodeView debug information.
# Clang and GCC disagree on i686 on how an empty class passed by value reaches a member function,
# as the code of GCC's C++ runtime passes iterator tags, so only a module that calls nothing of
# that runtime is compiled so; each link checks that it still calls nothing of it, nor of any
# static library of ours it links that clang does not compile (call this after linking them).
function(zeldic_codeview_module target)
  if(NOT ZELDICMACRO_CODEVIEW)
    return()
  endif()
  set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${ZELDIC_CODEVIEW_LAUNCHER}")
  set(objects $<TARGET_OBJECTS:${target}>)
  get_target_property(libraries ${target} LINK_LIBRARIES)
  foreach(library IN LISTS libraries)
    if(TARGET ${library})
      get_target_property(type ${library} TYPE)
      get_target_property(launcher ${library} CXX_COMPILER_LAUNCHER)
      if(type STREQUAL "STATIC_LIBRARY" AND launcher)
        list(APPEND objects $<TARGET_OBJECTS:${library}>)
      endif()
    endif()
  endforeach()
  add_custom_command(TARGET ${target} PRE_LINK
    COMMAND ${CMAKE_COMMAND} -DNM=${ZELDIC_LLVM_NM} "-DOBJECTS=${objects}" -DMODULE=${target}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckCRuntimeOnly.cmake
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/CheckCRuntimeOnly.cmake)
endfunction()
