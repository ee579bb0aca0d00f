# 32-bit little-endian MIPS Linux (Debian's mipsel), glibc, cross
# compiled; tests run under qemu-mipsel.
#   cmake -S . -B build-mipsel-linux-gnu -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mipsel-linux-gnu.cmake
# Debian: g++-mipsel-linux-gnu qemu-user
set(quiz_triple mipsel-linux-gnu)
set(quiz_processor mips)
set(quiz_qemu mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
