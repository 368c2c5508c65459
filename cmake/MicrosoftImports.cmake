# Makes the MinGW import libraries through which the library calls the platform's DLLs under the
# names that Microsoft's compiler gives the calls, since the platform is built with it.
#
# Each call is found twice: as GCC names it, among the undefined imports of GCC_OBJECTS, and as
# Microsoft's compiler names it, among those of MS_OBJECTS, the same sources compiled in its
# mode. The two are paired by their demangled signatures (CXXFILT, UNDNAME). Each Microsoft name
# must be exported by one of PLATFORM_LIBRARIES, the platform's import libraries for
# Microsoft's linker, read with NM and AR. Writes OUTPUT_DIR/lib<DLL>.imports.a, for each DLL,
# with DLLTOOL, in which each GCC name imports its Microsoft name. Fails, naming it, on a call
# with no partner, on one that no platform DLL exports, and on a member that is not __thiscall
# or a free function that is not __cdecl.
cmake_minimum_required(VERSION 3.25)

# name -> its imports of OBJECTS that match regex, without the prefix that regex strips.
function(zeldic_imports out regex)
  set(names)
  foreach(object IN LISTS ARGN)
    execute_process(COMMAND ${NM} --undefined-only --format=just-symbols ${object}
      OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "(^|\n)${regex}[^\n]+" found "${symbols}")
    list(TRANSFORM found REPLACE "^\n?${regex}" "")
    list(APPEND names ${found})
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# A signature as both demanglers can be made to spell it: no blanks, no class keys, () for (void).
function(zeldic_normalize out text)
  string(REGEX REPLACE "(^|[(, *&])(class|struct|union|enum) " "\\1" text "${text}")
  string(REPLACE "(void)" "()" text "${text}")
  string(REPLACE " " "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# x86 decorates each symbol with an underscore, which the import symbol's "__imp_" precedes.
zeldic_imports(gcc_names "__imp___Z" ${GCC_OBJECTS})
list(TRANSFORM gcc_names PREPEND "_Z")
zeldic_imports(ms_names "__imp_[?]" ${MS_OBJECTS})
list(TRANSFORM ms_names PREPEND "?")

# Microsoft's signatures, in the order of ms_names, each checked for its calling convention.
# Names hold characters that no variable reference may, so lookups go through lists.
set(ms_signatures)
foreach(ms IN LISTS ms_names)
  execute_process(COMMAND ${UNDNAME} "${ms}" OUTPUT_VARIABLE demangled COMMAND_ERROR_IS_FATAL ANY)
  # The name, then its demangled form, each on a line.
  string(REGEX MATCH "\n([^\n]+)" demangled "${demangled}")
  string(STRIP "${CMAKE_MATCH_1}" demangled)
  if(NOT demangled MATCHES "^(.*)(__thiscall|__cdecl|__stdcall|__fastcall) (.*)$")
    message(FATAL_ERROR "cannot read the calling convention of ${ms}: ${demangled}")
  endif()
  set(convention ${CMAKE_MATCH_2})
  set(qualifiers "${CMAKE_MATCH_1}")
  zeldic_normalize(signature "${CMAKE_MATCH_3}")
  # GCC calls members __thiscall and free functions and static members __cdecl, as Microsoft's
  # compiler does; a member declared otherwise would be called wrongly.
  if(qualifiers MATCHES "^(public|protected|private): " AND NOT qualifiers MATCHES "static ")
    set(expected __thiscall)
  else()
    set(expected __cdecl)
  endif()
  if(NOT convention STREQUAL expected)
    message(FATAL_ERROR "${demangled} is ${convention}, where the library calls it ${expected}")
  endif()
  list(APPEND ms_signatures "${signature}")
endforeach()

# What each platform DLL exports under Microsoft's names.
foreach(library IN LISTS PLATFORM_LIBRARIES)
  execute_process(COMMAND ${AR} t ${library} OUTPUT_VARIABLE members COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "^[^\n]+" dll "${members}")
  execute_process(COMMAND ${NM} --defined-only --format=just-symbols ${library}
    OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "(^|\n)__imp_[^\n]+" exports "${symbols}")
  list(TRANSFORM exports REPLACE "^\n?__imp_" "")
  get_filename_component(module ${dll} NAME_WE)
  set(exports_${module} ${exports})
  list(APPEND modules ${module})
  set(dll_${module} ${dll})
  set(pairs_${module})
endforeach()

foreach(gcc IN LISTS gcc_names)
  execute_process(COMMAND ${CXXFILT} "${gcc}" OUTPUT_VARIABLE demangled COMMAND_ERROR_IS_FATAL ANY)
  string(STRIP "${demangled}" demangled)
  zeldic_normalize(signature "${demangled}")
  list(FIND ms_signatures "${signature}" index)
  if(index LESS 0)
    message(FATAL_ERROR "the library calls ${demangled} (${gcc}), which it does not call when built by "
                        "Microsoft's compiler: its platform headers differ between the two")
  endif()
  list(GET ms_names ${index} ms)
  set(exporter)
  foreach(module IN LISTS modules)
    if(ms IN_LIST exports_${module})
      set(exporter ${module})
    endif()
  endforeach()
  if(NOT exporter)
    message(FATAL_ERROR "the library calls ${demangled} as ${ms}, which none of ${PLATFORM_LIBRARIES} exports")
  endif()
  list(APPEND pairs_${exporter} "    ${gcc} == ${ms}")
endforeach()

file(MAKE_DIRECTORY ${OUTPUT_DIR})
foreach(module IN LISTS modules)
  list(JOIN pairs_${module} "\n" exports)
  set(def ${OUTPUT_DIR}/${module}.imports.def)
  file(WRITE ${def} "LIBRARY ${dll_${module}}\nEXPORTS\n${exports}\n")
  # Named without its folder: dlltool names its members and symbols after the path it is given.
  execute_process(COMMAND ${DLLTOOL} -d ${def} -l lib${module}.imports.a
    WORKING_DIRECTORY ${OUTPUT_DIR} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
