# 64-bit big-endian POWER Linux (Debian's ppc64), glibc.
# Cross compiled, its programs run under the emulator of its row in
# ../targets.txt: make test-cross TARGET=powerpc64-linux-gnu
set(quiz_target powerpc64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/../QuizLinuxCross.cmake)
