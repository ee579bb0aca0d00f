# 32-bit ARM Linux, hard-float EABI (Debian's armhf), glibc, cross
# compiled; tests run under qemu-arm.
#   cmake -S . -B build-arm-linux-gnueabihf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm-linux-gnueabihf.cmake
# Debian: g++-arm-linux-gnueabihf qemu-user
set(quiz_triple arm-linux-gnueabihf)
set(quiz_processor arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
