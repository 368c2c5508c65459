# The names at the platform's boundary, read from the export and import tables with OBJDUMP.
# PLATFORM_DLLS are the platform's DLLs as Microsoft's compiler builds them, and what they export
# is what the platform offers:
# - each of IMPORTERS imports from a DLL of that name only names that it exports: Wine would stub
#   a missing one, where Windows refuses to load the module;
# - each of STAND_INS, a DLL of the same name, exports every one of them.
cmake_minimum_required(VERSION 3.25)

# The names that dll exports.
function(zeldic_exports out dll)
  execute_process(COMMAND ${OBJDUMP} -p ${dll} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(\t\\[ *[0-9]+\\] [^\n]*\n)*" table "${headers}")
  string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [^\n]*" names "${table}")
  list(TRANSFORM names REPLACE "^\t\\[ *[0-9]+\\] " "")
  set(${out} ${names} PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/../ImportTable.cmake)

set(failures "")
foreach(platform_dll IN LISTS PLATFORM_DLLS)
  get_filename_component(name ${platform_dll} NAME)
  zeldic_exports(offered ${platform_dll})
  foreach(importer IN LISTS IMPORTERS)
    zeldic_imports(imported ${importer} ${name})
    foreach(import IN LISTS imported)
      if(NOT import IN_LIST offered)
        string(APPEND failures "${importer} imports ${import} from ${name}, which exports no such name\n")
      endif()
    endforeach()
  endforeach()
  foreach(stand_in IN LISTS STAND_INS)
    get_filename_component(stand_in_name ${stand_in} NAME)
    if(stand_in_name STREQUAL name)
      zeldic_exports(exported ${stand_in})
      foreach(export IN LISTS offered)
        if(NOT export IN_LIST exported)
          string(APPEND failures "${stand_in} does not export ${export}, which ${name} built by Microsoft's compiler does\n")
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
