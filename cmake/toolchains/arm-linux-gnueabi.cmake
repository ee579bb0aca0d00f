# 32-bit ARM Linux, soft-float EABI (Debian's armel), glibc, cross
# compiled; tests run under qemu-arm.
#   cmake -S . -B build-arm-linux-gnueabi -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm-linux-gnueabi.cmake
# Debian: g++-arm-linux-gnueabi qemu-user
set(quiz_triple arm-linux-gnueabi)
set(quiz_processor arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
