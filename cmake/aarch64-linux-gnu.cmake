# Cross-compiles for Linux on 64-bit Arm with Debian's g++-aarch64-linux-gnu,
# and runs what it builds under qemu-user (Debian's qemu-user):
#
#   cmake -S . -B build-aarch64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#   cmake --build build-aarch64
#   ctest --test-dir build-aarch64
#
# builds build-aarch64/src/libbrenlow_native_tools.so, and with the tests on
# (the default) the tests that a cross build runs (tests/cross), each under
# qemu-aarch64 with the cross compiler's libraries as its root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(BRENLOW_AARCH64_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${BRENLOW_AARCH64_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${BRENLOW_AARCH64_TRIPLET}-g++)

# Headers and libraries come from the cross compiler's sysroot only;
# programs from the build machine.
set(BRENLOW_AARCH64_SYSROOT /usr/${BRENLOW_AARCH64_TRIPLET})
set(CMAKE_FIND_ROOT_PATH ${BRENLOW_AARCH64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built here run under qemu-user; -L makes it load the dynamic
# loader and the libraries from the sysroot.
find_program(BRENLOW_QEMU_AARCH64 qemu-aarch64 NO_CMAKE_FIND_ROOT_PATH)
if(BRENLOW_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BRENLOW_QEMU_AARCH64} -L ${BRENLOW_AARCH64_SYSROOT})
endif()
