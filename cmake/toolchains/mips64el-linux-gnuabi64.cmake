# 64-bit little-endian MIPS Linux (Debian's mips64el), glibc, cross
# compiled; tests run under qemu-mips64el.
#   cmake -S . -B build-mips64el-linux-gnuabi64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mips64el-linux-gnuabi64.cmake
# Debian: g++-mips64el-linux-gnuabi64 qemu-user
set(quiz_triple mips64el-linux-gnuabi64)
set(quiz_processor mips64)
set(quiz_qemu mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
