# Callers built for Microsoft's ABI import the operations under Microsoft's names, which
# ZELDicMacro.lib maps and the MinGW import library beside it does not. They cannot call the
# stand-ins, whose exports carry GCC names, so they link ZELDicMacro alone.
if(MSVC OR CMAKE_CXX_SIMULATE_ID STREQUAL "MSVC" OR CMAKE_C_SIMULATE_ID STREQUAL "MSVC")
  get_target_property(zeldic_configurations ZELDicMacro::ZELDicMacro IMPORTED_CONFIGURATIONS)
  foreach(zeldic_configuration IN LISTS zeldic_configurations)
    get_target_property(zeldic_mingw_import_library ZELDicMacro::ZELDicMacro IMPORTED_IMPLIB_${zeldic_configuration})
    get_filename_component(zeldic_import_library_dir "${zeldic_mingw_import_library}" DIRECTORY)
    set_target_properties(ZELDicMacro::ZELDicMacro PROPERTIES
      IMPORTED_IMPLIB_${zeldic_configuration} "${zeldic_import_library_dir}/ZELDicMacro.lib")
  endforeach()
  set_target_properties(ZELDicMacro::ZELDicMacro PROPERTIES INTERFACE_LINK_LIBRARIES "")
  unset(zeldic_configurations)
  unset(zeldic_configuration)
  unset(zeldic_mingw_import_library)
  unset(zeldic_import_library_dir)
endif()
