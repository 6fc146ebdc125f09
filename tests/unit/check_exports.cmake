# Fails unless the shared library LIBRARY defines exactly the functions wrap
# and wrap_free in its dynamic symbol table and, when built without
# sanitizers (SANITIZE empty), needs no shared C++ runtime or libgcc and
# imports nothing that reads the environment or opens a file.
#   cmake -DLIBRARY=... -DNM=nm -DREADELF=readelf [-DSANITIZE=...] -P check_exports.cmake
foreach(variable LIBRARY NM READELF)
  if(NOT ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE symbols ERROR_VARIABLE nm_error RESULT_VARIABLE nm_result)
if(NOT nm_result EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${nm_error}")
endif()

set(functions "")
set(others "")
string(REPLACE "\n" ";" lines "${symbols}")
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^([0-9a-fA-F]+ )?([A-Za-z]) ([^ ]+)$")
    list(APPEND others "unreadable line: ${line}")
    continue()
  endif()
  set(type ${CMAKE_MATCH_2})
  set(name ${CMAKE_MATCH_3})
  # A version node of the version script is an absolute symbol with the
  # node's name; any symbol may carry @VERSION or @@VERSION.
  if(type STREQUAL "A" AND NOT name MATCHES "@")
    continue()
  endif()
  string(REGEX REPLACE "@.*$" "" name "${name}")
  if(type STREQUAL "T")
    list(APPEND functions ${name})
  else()
    list(APPEND others "${type} ${name}")
  endif()
endforeach()

list(SORT functions)
if(NOT functions STREQUAL "wrap;wrap_free" OR others)
  message(FATAL_ERROR "${LIBRARY} must define exactly the functions wrap and wrap_free.\n"
    "Functions: ${functions}\nOther symbols: ${others}")
endif()
message(STATUS "exported: ${functions}")

if(SANITIZE)
  message(STATUS "built with sanitizers (${SANITIZE}): C++ runtime dependency not checked")
  return()
endif()
execute_process(COMMAND ${READELF} -d ${LIBRARY}
  OUTPUT_VARIABLE dynamic ERROR_VARIABLE readelf_error RESULT_VARIABLE readelf_result)
if(NOT readelf_result EQUAL 0)
  message(FATAL_ERROR "${READELF} failed on ${LIBRARY}: ${readelf_error}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" needed "${dynamic}")
if(NOT needed)
  message(FATAL_ERROR "no NEEDED entries read from ${LIBRARY}:\n${dynamic}")
endif()
foreach(entry IN LISTS needed)
  if(entry MATCHES "libstdc\\+\\+|libc\\+\\+|libgcc_s")
    message(FATAL_ERROR "${LIBRARY} needs the shared C++ runtime: ${entry}")
  endif()
endforeach()
message(STATUS "needed: ${needed}")

# The library has no settings: it reads no environment variable and opens
# no file, so it imports nothing that would.
execute_process(COMMAND ${NM} -D --undefined-only ${LIBRARY}
  OUTPUT_VARIABLE imports ERROR_VARIABLE nm_error RESULT_VARIABLE nm_result)
if(NOT nm_result EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${nm_error}")
endif()
foreach(name getenv secure_getenv fopen fopen64 open open64 openat openat64)
  if(imports MATCHES "(^|[ \n])${name}(@|\n|$)")
    message(FATAL_ERROR "${LIBRARY} imports ${name}: it must read no settings")
  endif()
endforeach()
message(STATUS "imports no getenv and no file opening")
