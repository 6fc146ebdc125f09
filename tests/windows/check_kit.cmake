# Checks the Windows kit ZIP made by scripts/windows-kit.sh: unpacks it in
# WORK, checks that it holds exactly the kit's files and that the .def file
# names exactly wrap and wrap_free, then builds two hosts against it and runs
# each under Wine (the environment's prefix), next to the kit's DLL; each
# must print EXPECTED:
#   msvc_host.exe   compiled for the MSVC ABI with clang, linked by lld-link
#                   against brenlow_native_tools.lib (tests/windows/msvc_host);
#   mingw_host.exe  tests/hosts/consumer-pkgconfig/main.c, linked by mingw-w64
#                   against brenlow_native_tools.dll.a.
#
#   cmake -DZIP=... -DWORK=... -DSOURCE_DIR=... -DEXPECTED=... -DCLANG=...
#         -DLLD_LINK=... -DDLLTOOL=... -DMINGW_CC=... -DWINE64=... -P check_kit.cmake
cmake_minimum_required(VERSION 3.25)
foreach(variable ZIP WORK SOURCE_DIR EXPECTED CLANG LLD_LINK DLLTOOL MINGW_CC WINE64)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

function(run)
  string(REPLACE ";" " " shown "${ARGN}")
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE result
    OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${shown}\n${output}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
run(${CMAKE_COMMAND} -E tar xf ${ZIP})
get_filename_component(name ${ZIP} NAME_WLE)
set(kit ${WORK}/${name})

file(GLOB_RECURSE files RELATIVE ${WORK} ${WORK}/*)
list(SORT files)
set(expected_files LICENSE LICENSE-UNICODE LICENSE-UNICODE-JSON README.txt
  bin/brenlow_native_tools.dll
  include/brenlow_native_tools.h lib/brenlow_native_tools.def lib/brenlow_native_tools.dll.a
  lib/brenlow_native_tools.lib)
list(TRANSFORM expected_files PREPEND ${name}/)
if(NOT files STREQUAL expected_files)
  message(FATAL_ERROR "the kit holds\n  ${files}\nnot\n  ${expected_files}")
endif()
message(STATUS "${ZIP}: ${files}")

# The licences are the repository's.
foreach(pair "LICENSE=LICENSE" "LICENSE-UNICODE=data/ucd-13.0.0/LICENSE"
    "LICENSE-UNICODE-JSON=data/ucd-13.0.0/LICENSE-JSON")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 shipped)
  list(GET pair 1 source)
  file(READ ${kit}/${shipped} shipped_text)
  file(READ ${SOURCE_DIR}/${source} source_text)
  if(NOT shipped_text STREQUAL source_text)
    message(FATAL_ERROR "the kit's ${shipped} is not ${source}")
  endif()
endforeach()

file(STRINGS ${kit}/lib/brenlow_native_tools.def def)
list(FIND def "EXPORTS" at)
math(EXPR at "${at} + 1")
list(SUBLIST def ${at} -1 exports)
list(TRANSFORM exports STRIP)
if(NOT exports STREQUAL "wrap;wrap_free")
  message(FATAL_ERROR "the .def file exports '${exports}', not wrap and wrap_free:\n${def}")
endif()

set(host ${SOURCE_DIR}/tests/windows/msvc_host)
run(${DLLTOOL} -m i386:x86-64 -d ${host}/kernel32.def -l ${WORK}/kernel32.lib)
run(${CLANG} --target=x86_64-pc-windows-msvc -std=c99 -ffreestanding -fno-stack-protector
  -fno-builtin -O2 -Wall -Wextra -pedantic -Werror -I${kit}/include -c ${host}/main.c
  -o ${WORK}/msvc_host.obj)
run(${LLD_LINK} /nologo /entry:start /subsystem:console /nodefaultlib ${WORK}/msvc_host.obj
  ${kit}/lib/brenlow_native_tools.lib ${WORK}/kernel32.lib /out:${WORK}/msvc_host.exe)
run(${MINGW_CC} -std=c99 -Wall -Wextra -pedantic -Werror -I${kit}/include
  ${SOURCE_DIR}/tests/hosts/consumer-pkgconfig/main.c -L${kit}/lib -lbrenlow_native_tools -static
  -o ${WORK}/mingw_host.exe)
file(COPY ${kit}/bin/brenlow_native_tools.dll DESTINATION ${WORK})

file(READ ${EXPECTED} expected)
foreach(program msvc_host mingw_host)
  execute_process(COMMAND ${WINE64} ${WORK}/${program}.exe WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT output STREQUAL expected)
    message(FATAL_ERROR "${program}.exe exited with ${result} and printed\n${output}${errors}\n"
      "not\n${expected}")
  endif()
  message(STATUS "${program}.exe printed the expected lines")
endforeach()
