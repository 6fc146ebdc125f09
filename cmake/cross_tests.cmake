# Helpers shared by the tests that cross-build the project in a nested tree
# (tests/windows, tests/aarch64).

# Stops the configuration when programs the cross tests need were not found.
# `option` is the option that turns these tests on, `what` names the tests in
# the message, `packages` the Debian packages that give the programs; the
# remaining arguments are pairs of the variable find_program() set and the
# program's name.
function(brenlow_require_cross_tools option what packages)
  set(missing "")
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs variable program)
    if(NOT ${variable})
      list(APPEND missing ${program})
    endif()
  endwhile()
  if(missing)
    list(JOIN missing ", " missing)
    message(FATAL_ERROR
      "${option} is ON, but these tools are missing: ${missing}.\n"
      "Install the Debian packages ${packages} (scripts/install-deps.sh "
      "does), or configure with -D${option}=OFF to leave out the ${what} tests.")
  endif()
endfunction()

# Sets nested_generator and nested_make_program for the nested build, which
# must be single-configuration: the outer generator when it is, else Unix
# Makefiles.
function(brenlow_nested_generator)
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config)
    set(nested_generator "Unix Makefiles" PARENT_SCOPE)
    set(nested_make_program "" PARENT_SCOPE)
  else()
    set(nested_generator ${CMAKE_GENERATOR} PARENT_SCOPE)
    set(nested_make_program ${CMAKE_MAKE_PROGRAM} PARENT_SCOPE)
  endif()
endfunction()
