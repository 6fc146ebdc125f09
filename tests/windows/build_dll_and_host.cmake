# Cross-builds brenlow_native_tools.dll and the Windows host program in
# BINARY_DIR/dll and BINARY_DIR/host; the host build copies the DLL next to
# wrap_cases_host.exe.
#
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DGENERATOR=... [-DMAKE_PROGRAM=...]
#         -DTOOLCHAIN_FILE=... [-DWERROR=ON] -P build_dll_and_host.cmake
cmake_minimum_required(VERSION 3.25)
foreach(variable SOURCE_DIR BINARY_DIR GENERATOR TOOLCHAIN_FILE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

set(common -G ${GENERATOR} -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release)
if(MAKE_PROGRAM)
  list(APPEND common -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()
if(WERROR)
  list(APPEND common -DBRENLOW_WERROR=ON)
endif()

function(run)
  string(REPLACE ";" " " shown "${ARGN}")
  message(STATUS "${shown}")
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${shown}")
  endif()
endfunction()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR}/dll ${common}
  -DBRENLOW_BUILD_TESTS=OFF -DBRENLOW_BUILD_EXAMPLES=OFF)
run(${CMAKE_COMMAND} --build ${BINARY_DIR}/dll --target brenlow_native_tools)

set(dll ${BINARY_DIR}/dll/src/brenlow_native_tools.dll)
if(NOT EXISTS ${dll})
  message(FATAL_ERROR "the build made no ${dll}")
endif()
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/windows/host -B ${BINARY_DIR}/host ${common}
  -DBRENLOW_DLL=${dll})
run(${CMAKE_COMMAND} --build ${BINARY_DIR}/host)
