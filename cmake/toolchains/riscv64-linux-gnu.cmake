# 64-bit RISC-V Linux (Debian's riscv64), glibc, cross compiled; tests run
# under qemu-riscv64.
#   cmake -S . -B build-riscv64-linux-gnu -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/riscv64-linux-gnu.cmake
# Debian: g++-riscv64-linux-gnu qemu-user
set(quiz_triple riscv64-linux-gnu)
set(quiz_processor riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
