# 64-bit little-endian POWER Linux (Debian's ppc64el), glibc.
# Cross compiled, its programs run under the emulator of its row in
# ../targets.txt: make test-cross TARGET=powerpc64le-linux-gnu
set(quiz_target powerpc64le-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/../QuizLinuxCross.cmake)
