# Configures and builds the whole project in BINARY_DIR with TOOLCHAIN_FILE,
# examples off: the library and the tests of a cross build (tests/cross).
# Incremental after the first run.
#
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DGENERATOR=... [-DMAKE_PROGRAM=...]
#         -DTOOLCHAIN_FILE=... [-DWERROR=ON] -P cross_build.cmake
cmake_minimum_required(VERSION 3.25)
foreach(variable SOURCE_DIR BINARY_DIR GENERATOR TOOLCHAIN_FILE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

set(options -G ${GENERATOR} -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
  -DBRENLOW_BUILD_EXAMPLES=OFF)
if(MAKE_PROGRAM)
  list(APPEND options -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()
if(WERROR)
  list(APPEND options -DBRENLOW_WERROR=ON)
endif()

function(run)
  string(REPLACE ";" " " shown "${ARGN}")
  message(STATUS "${shown}")
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${shown}")
  endif()
endfunction()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} ${options})
run(${CMAKE_COMMAND} --build ${BINARY_DIR})
