# Callers built for Microsoft's ABI import under Microsoft's names, which each DLL's .lib in msvc/
# below its MinGW import library maps: they get the .lib files, and so find every DLL they need to run
# ($<TARGET_RUNTIME_DLLS>). MinGW's uuid library has no place in such a link; Microsoft's linker
# takes the SDK's uuid.lib by default.
if(MSVC OR CMAKE_CXX_SIMULATE_ID STREQUAL "MSVC" OR CMAKE_C_SIMULATE_ID STREQUAL "MSVC")
  foreach(zeldic_target IN ITEMS ZELDicMacro QTXIDicInterfaces VELLIB)
    if(NOT TARGET ZELDicMacro::${zeldic_target})
      continue() # built against the maker's platform, which is not ours to ship
    endif()
    get_target_property(zeldic_configurations ZELDicMacro::${zeldic_target} IMPORTED_CONFIGURATIONS)
    foreach(zeldic_configuration IN LISTS zeldic_configurations)
      get_target_property(zeldic_mingw_import_library ZELDicMacro::${zeldic_target}
        IMPORTED_IMPLIB_${zeldic_configuration})
      get_filename_component(zeldic_import_library_dir "${zeldic_mingw_import_library}" DIRECTORY)
      set_target_properties(ZELDicMacro::${zeldic_target} PROPERTIES
        IMPORTED_IMPLIB_${zeldic_configuration} "${zeldic_import_library_dir}/msvc/${zeldic_target}.lib")
    endforeach()
  endforeach()
  if(TARGET ZELDicMacro::QTXIDicInterfaces)
    set_target_properties(ZELDicMacro::QTXIDicInterfaces PROPERTIES INTERFACE_LINK_LIBRARIES ZELDicMacro::VELLIB)
  endif()
  unset(zeldic_target)
  unset(zeldic_configurations)
  unset(zeldic_configuration)
  unset(zeldic_mingw_import_library)
  unset(zeldic_import_library_dir)
endif()
