# Shared by the scripts that configure and build the project, or a part of
# it, in a nested build tree for another target (tests/windows,
# tests/aarch64): checks their common arguments, gives the configure options
# in `nested_options` and `run()`, which runs a command and stops the script
# when it fails.
#
#   -DSOURCE_DIR=... -DBINARY_DIR=... -DGENERATOR=... [-DMAKE_PROGRAM=...]
#   -DTOOLCHAIN_FILE=... [-DWERROR=ON]
foreach(variable SOURCE_DIR BINARY_DIR GENERATOR TOOLCHAIN_FILE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

set(nested_options -G ${GENERATOR} -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}
  -DCMAKE_BUILD_TYPE=Release)
if(MAKE_PROGRAM)
  list(APPEND nested_options -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()
if(WERROR)
  list(APPEND nested_options -DBRENLOW_WERROR=ON)
endif()

function(run)
  string(REPLACE ";" " " shown "${ARGN}")
  message(STATUS "${shown}")
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${shown}")
  endif()
endfunction()
