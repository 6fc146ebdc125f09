# Runs the C host on a case file of wrong expectations and checks that it
# reports each of them: one "FAIL <name>: ..." line for every name in
# FAILING (comma separated), none for PASSING, the closing line with that many
# failures, and a failing exit code. RUNNER is the command that runs the host
# on the build machine (Wine, or qemu-user and its options, comma separated),
# or empty for none.
#
#   cmake -DRUNNER=... -DHOST=... -DCASES=... -DPASSING=a,b -DFAILING=c,d
#         -P expect_host_failures.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" runner "${RUNNER}")
execute_process(COMMAND ${runner} ${HOST} ${CASES} RESULT_VARIABLE result OUTPUT_VARIABLE output)
message("${output}")
string(REPLACE "," ";" failing "${FAILING}")
string(REPLACE "," ";" passing "${PASSING}")
set(problems "")
if(result EQUAL 0)
  list(APPEND problems "the host exited with 0")
endif()
foreach(name IN LISTS failing)
  if(NOT output MATCHES "(^|\n)FAIL ${name}: [^\n]+\n")
    list(APPEND problems "no failure reported for ${name}")
  endif()
endforeach()
foreach(name IN LISTS passing)
  if(output MATCHES "(^|\n)FAIL ${name}:")
    list(APPEND problems "${name} is reported as failing")
  endif()
endforeach()
list(LENGTH failing expected_failures)
if(NOT output MATCHES "\n[1-9][0-9]* passed, ${expected_failures} failed\n$")
  list(APPEND problems "the closing line is not 'N passed, ${expected_failures} failed'")
endif()
if(problems)
  list(JOIN problems "; " problems)
  message(FATAL_ERROR "${problems}")
endif()
