# The names at the platform's boundary, read from the export and import tables with READOBJ.
# PLATFORM_DLLS are the platform's DLLs as Microsoft's compiler builds them, and what they export
# is what the platform offers:
# - each of IMPORTERS imports from a DLL of that name only names that it exports: Wine would stub
#   a missing one, where Windows refuses to load the module;
# - each of STAND_INS, a DLL of the same name, exports every one of them.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../CoffTables.cmake)

set(failures "")
foreach(platform_dll IN LISTS PLATFORM_DLLS)
  get_filename_component(name ${platform_dll} NAME)
  zeldic_coff_exports(offered ${platform_dll})
  foreach(importer IN LISTS IMPORTERS)
    zeldic_coff_imports(imported ${importer} ${name})
    foreach(import IN LISTS imported)
      if(NOT import IN_LIST offered)
        string(APPEND failures "${importer} imports ${import} from ${name}, which exports no such name\n")
      endif()
    endforeach()
  endforeach()
  foreach(stand_in IN LISTS STAND_INS)
    get_filename_component(stand_in_name ${stand_in} NAME)
    if(stand_in_name STREQUAL name)
      zeldic_coff_exports(exported ${stand_in})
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
