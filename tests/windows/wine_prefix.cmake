# Makes the Wine prefix PREFIX (the environment's WINEPREFIX) ready, once:
# wineboot takes several seconds, so a prefix that finished booting is kept
# and reused. One left half-made by an interrupted run is made again.
#
#   cmake -DWINE64=... -DWINESERVER=... -DPREFIX=... -P wine_prefix.cmake
cmake_minimum_required(VERSION 3.25)
set(ready ${PREFIX}/.brenlow-prefix-ready)
if(NOT "$ENV{WINEPREFIX}" STREQUAL "${PREFIX}")
  message(FATAL_ERROR "WINEPREFIX must be ${PREFIX}, is '$ENV{WINEPREFIX}'")
endif()
if(EXISTS ${ready})
  message(STATUS "Wine prefix ${PREFIX} is ready")
  return()
endif()

file(REMOVE_RECURSE ${PREFIX})
message(STATUS "Creating the Wine prefix ${PREFIX}")
execute_process(COMMAND ${WINE64} wineboot --init RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "wineboot --init failed (${result})")
endif()
# wineboot returns before its helpers finish writing the registry.
execute_process(COMMAND ${WINESERVER} -w RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS ${PREFIX}/system.reg)
  message(FATAL_ERROR "the Wine prefix ${PREFIX} was not made (${result})")
endif()
file(TOUCH ${ready})
