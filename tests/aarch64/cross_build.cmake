# Configures and builds the whole project in BINARY_DIR with TOOLCHAIN_FILE,
# examples off: the library and the tests of a cross build (tests/cross).
# Incremental after the first run.
#
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DGENERATOR=... [-DMAKE_PROGRAM=...]
#         -DTOOLCHAIN_FILE=... [-DWERROR=ON] -P cross_build.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../nested_build.cmake)

run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} ${nested_options}
  -DBRENLOW_BUILD_EXAMPLES=OFF)
run(${CMAKE_COMMAND} --build ${BINARY_DIR})
