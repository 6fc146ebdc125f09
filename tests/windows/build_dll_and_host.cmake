# Cross-builds brenlow_native_tools.dll and brenlow-wrap.exe in
# BINARY_DIR/dll, and the Windows host program in BINARY_DIR/host; the host
# build copies the DLL next to wrap_cases_host.exe.
#
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DGENERATOR=... [-DMAKE_PROGRAM=...]
#         -DTOOLCHAIN_FILE=... [-DWERROR=ON] -P build_dll_and_host.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../nested_build.cmake)

run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR}/dll ${nested_options}
  -DBRENLOW_BUILD_TESTS=OFF -DBRENLOW_BUILD_EXAMPLES=OFF)
run(${CMAKE_COMMAND} --build ${BINARY_DIR}/dll --target brenlow_native_tools brenlow-wrap)

set(dll ${BINARY_DIR}/dll/src/brenlow_native_tools.dll)
if(NOT EXISTS ${dll})
  message(FATAL_ERROR "the build made no ${dll}")
endif()
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/windows/host -B ${BINARY_DIR}/host ${nested_options}
  -DBRENLOW_DLL=${dll})
run(${CMAKE_COMMAND} --build ${BINARY_DIR}/host)
