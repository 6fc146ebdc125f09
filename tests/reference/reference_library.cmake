# The reference model as a static library, for the reference tests and the
# fuzzers. Included from tests/reference and from fuzz; defines
# brenlow_add_reference_library(NAME CORE) once.
include_guard(GLOBAL)

# The UTF-8 encoder that the model and everything checked against it build
# texts with comes from the tests' support code.
if(NOT TARGET brenlow_test_support)
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/../support ${PROJECT_BINARY_DIR}/tests/support)
endif()

# NAME: the library target to define; CORE: the library target that brings
# the generated Unicode tables (brenlow_core or a copy of it).
function(brenlow_add_reference_library name core)
  set(dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  add_library(${name} STATIC
    ${dir}/reference_model.cpp
    ${dir}/reference_wrap.cpp)
  target_include_directories(${name} PUBLIC ${dir})
  target_link_libraries(${name} PUBLIC ${core} brenlow_test_support PRIVATE brenlow_warnings)
endfunction()
