# Cross-compiles for Windows x86-64 with Debian's mingw-w64 (g++-mingw-w64-x86-64).
#
#   cmake -S . -B build-windows -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DBRENLOW_BUILD_TESTS=OFF -DBRENLOW_BUILD_EXAMPLES=OFF
#
# builds build-windows/src/brenlow_native_tools.dll. The posix thread model
# compilers give C++20 its whole thread library; src/CMakeLists.txt links
# libgcc, libstdc++ and winpthread into the DLL statically, so it needs only
# the DLLs that come with Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(BRENLOW_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRENLOW_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRENLOW_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${BRENLOW_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${BRENLOW_MINGW_TRIPLET}-ar CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${BRENLOW_MINGW_TRIPLET}-ranlib CACHE FILEPATH "Ranlib")

# Headers and libraries come from the mingw-w64 sysroot only; programs
# (code generators and the like) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${BRENLOW_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
