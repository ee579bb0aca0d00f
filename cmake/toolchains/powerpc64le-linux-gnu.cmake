# 64-bit little-endian POWER Linux (Debian's ppc64el), glibc, cross
# compiled; tests run under qemu-ppc64le.
#   cmake -S . -B build-powerpc64le-linux-gnu -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/powerpc64le-linux-gnu.cmake
# Debian: g++-powerpc64le-linux-gnu qemu-user
set(quiz_triple powerpc64le-linux-gnu)
set(quiz_processor ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
