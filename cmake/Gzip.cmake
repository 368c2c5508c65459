# Compresses a file at build time as Debian wants its documentation: the most compression,
# and no name or time stamp in the header, so that the same input gives the same bytes.
find_program(ZELDIC_GZIP gzip REQUIRED)

# Target target makes output (a .gz file) from input.
function(zeldic_gzip target input output)
  string(REGEX REPLACE "\\.gz$" "" uncompressed ${output})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${input} ${uncompressed}
    COMMAND ${ZELDIC_GZIP} -9nf ${uncompressed}
    DEPENDS ${input} VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
