# 32-bit x86 Linux (Debian's i386), glibc, cross compiled; tests run under
# qemu-i386. The compiler's default flags are kept, as Debian builds: no
# SSE2, so doubles are computed in x87 registers.
#   cmake -S . -B build-i686-linux-gnu -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-linux-gnu.cmake
# Debian: g++-i686-linux-gnu qemu-user
set(quiz_triple i686-linux-gnu)
set(quiz_processor i686)
set(quiz_qemu i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
