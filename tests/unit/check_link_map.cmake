# Fails unless the linker map MAP of the library shows that nothing of the
# C++ runtime went into it: no libstdc++ or libsupc++ was loaded, so neither
# their code nor their start-up work (such as the emergency pool for
# exceptions, allocated when the library is loaded) can be in it.
#   cmake -DMAP=.../brenlow_native_tools.map -P check_link_map.cmake
if(NOT MAP)
  message(FATAL_ERROR "MAP is not set")
endif()
if(NOT EXISTS ${MAP})
  message(FATAL_ERROR "no linker map at ${MAP}")
endif()
file(STRINGS ${MAP} runtime REGEX "libstdc\\+\\+|libsupc\\+\\+|eh_alloc")
if(runtime)
  list(JOIN runtime "\n" runtime)
  message(FATAL_ERROR "the C++ runtime is linked into the library:\n${runtime}")
endif()
file(STRINGS ${MAP} loaded REGEX "^LOAD ")
list(LENGTH loaded count)
if(count EQUAL 0)
  message(FATAL_ERROR "${MAP} names no input files: not a linker map?")
endif()
message(STATUS "${count} inputs, none of them the C++ runtime")
