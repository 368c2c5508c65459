# Builds the README's CMake caller as written, the project around it made of its cmake block and
# app.cpp a copy of the consumer program, with the scratch PREFIX on CMAKE_PREFIX_PATH; then
# runs app in its build folder, installs it into WORK/installed and runs it from there, with no
# library path set either time.
file(READ ${README} readme)
if(NOT readme MATCHES "```cmake\n([^`]*find_package\\(ZELDicMacro[^`]*)```")
  message(FATAL_ERROR "${README} shows no CMake caller")
endif()
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/source/CMakeLists.txt "${CMAKE_MATCH_1}")
configure_file(${CONSUMER} ${WORK}/source/app.cpp COPYONLY)

function(run)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${ARGN} failed (${failed}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()
run(${CMAKE_COMMAND} -S ${WORK}/source -B ${WORK}/build -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${PREFIX}
    -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK}/build)
run(${CMAKE_COMMAND} --install ${WORK}/build --prefix ${WORK}/installed)
foreach(app ${WORK}/build/app ${WORK}/installed/bin/app)
  run(env -u LD_LIBRARY_PATH ${app} ${PACKAGE_FILE})
  if(NOT output MATCHES "package \"Mechanical\" holds element \"Mass\"")
    message(FATAL_ERROR "${app} wrote:\n${output}")
  endif()
endforeach()
