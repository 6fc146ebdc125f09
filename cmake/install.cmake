# Installation: the header, the library (shared, or static with
# -DBUILD_SHARED_LIBS=OFF), a CMake package for
# find_package(brenlow_native_tools CONFIG) with the imported target
# brenlow_native_tools::brenlow_native_tools, brenlow_native_tools.pc, and
# in share/doc/brenlow_native_tools the licences: LICENSE (MIT, the code),
# LICENSE-UNICODE (the Unicode data the tables are generated from) and
# LICENSE-UNICODE-JSON (the notice of the data's JSON form).
# Every installed file finds the others by relative paths, so an installed
# tree keeps working when it is moved or installed with a different prefix.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(brenlow_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/brenlow_native_tools)

install(TARGETS brenlow_native_tools EXPORT brenlow_native_tools_targets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/brenlow_native_tools.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT brenlow_native_tools_targets
  NAMESPACE brenlow_native_tools::
  FILE brenlow_native_tools-targets.cmake
  DESTINATION ${brenlow_package_dir})
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/brenlow_native_tools-config.cmake.in
  ${PROJECT_BINARY_DIR}/brenlow_native_tools-config.cmake
  INSTALL_DESTINATION ${brenlow_package_dir})
# Which versions are compatible: the versioning policy in CHANGELOG.md.
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/brenlow_native_tools-config-version.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMinorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/brenlow_native_tools-config.cmake
  ${PROJECT_BINARY_DIR}/brenlow_native_tools-config-version.cmake
  DESTINATION ${brenlow_package_dir})

# pkg-config: paths relative to the .pc file's own folder (${pcfiledir}),
# unless the install directories were given as absolute paths.
set(brenlow_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(BRENLOW_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(BRENLOW_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(BRENLOW_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
else()
  file(RELATIVE_PATH brenlow_pc_up /prefix/${brenlow_pc_dir} /prefix)
  string(REGEX REPLACE "/$" "" brenlow_pc_up "${brenlow_pc_up}")
  set(BRENLOW_PC_PREFIX "\${pcfiledir}/${brenlow_pc_up}")
  set(BRENLOW_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(BRENLOW_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
# A static library's consumers get BRENLOW_NATIVE_TOOLS_STATIC, as from the
# CMake package's target; it needs nothing beyond what the C compiler links.
get_target_property(brenlow_library_type brenlow_native_tools TYPE)
set(BRENLOW_PC_CFLAGS "")
if(brenlow_library_type STREQUAL "STATIC_LIBRARY")
  set(BRENLOW_PC_CFLAGS " -DBRENLOW_NATIVE_TOOLS_STATIC")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/brenlow_native_tools.pc.in
  ${PROJECT_BINARY_DIR}/brenlow_native_tools.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/brenlow_native_tools.pc DESTINATION ${brenlow_pc_dir})

# The licences. Not CMAKE_INSTALL_DOCDIR: a project that adds this one and
# installs it may have set that to its own folder.
set(brenlow_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/brenlow_native_tools)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${brenlow_doc_dir})
install(FILES ${PROJECT_SOURCE_DIR}/data/ucd-13.0.0/LICENSE DESTINATION ${brenlow_doc_dir}
  RENAME LICENSE-UNICODE)
install(FILES ${PROJECT_SOURCE_DIR}/data/ucd-13.0.0/LICENSE-JSON DESTINATION ${brenlow_doc_dir}
  RENAME LICENSE-UNICODE-JSON)
