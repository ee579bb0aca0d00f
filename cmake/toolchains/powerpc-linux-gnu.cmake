# 32-bit big-endian PowerPC Linux (Debian's powerpc), glibc.
# Cross compiled, its programs run under the emulator of its row in
# ../targets.txt: make test-cross TARGET=powerpc-linux-gnu
set(quiz_target powerpc-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/../QuizLinuxCross.cmake)
