# IBM Z Linux (glibc), big-endian, cross compiled; tests run under
# qemu-s390x.
#   cmake -S . -B build-s390x-linux-gnu -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/s390x-linux-gnu.cmake
# Debian: g++-s390x-linux-gnu qemu-user
set(quiz_triple s390x-linux-gnu)
set(quiz_processor s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
