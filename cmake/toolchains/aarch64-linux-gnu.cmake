# 64-bit ARM Linux (glibc), cross compiled; tests run under qemu-aarch64.
#   cmake -S . -B build-aarch64-linux-gnu -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
# Debian: g++-aarch64-linux-gnu qemu-user
set(quiz_triple aarch64-linux-gnu)
set(quiz_processor aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
