# The reference model as a static library, for the reference tests and the
# fuzzers. Included from tests/reference and from fuzz; defines
# brenlow_add_reference_library(NAME CORE) once.
include_guard(GLOBAL)

set(BRENLOW_REFERENCE_DIR ${CMAKE_CURRENT_LIST_DIR})

# NAME: the library target to define; CORE: the library target that brings
# the generated Unicode tables (brenlow_core or a copy of it).
function(brenlow_add_reference_library name core)
  add_library(${name} STATIC
    ${BRENLOW_REFERENCE_DIR}/break_test_cases.cpp
    ${BRENLOW_REFERENCE_DIR}/reference_model.cpp
    ${BRENLOW_REFERENCE_DIR}/reference_wrap.cpp
    ${BRENLOW_REFERENCE_DIR}/wrap_case_file.cpp)
  target_include_directories(${name} PUBLIC ${BRENLOW_REFERENCE_DIR})
  target_link_libraries(${name} PUBLIC ${core} PRIVATE brenlow_warnings)
endfunction()
