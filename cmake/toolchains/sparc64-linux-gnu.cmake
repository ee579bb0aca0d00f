# 64-bit SPARC Linux (Debian's sparc64), big-endian, glibc.
# Cross compiled, its programs run under the emulator of its row in
# ../targets.txt: make test-cross TARGET=sparc64-linux-gnu
set(quiz_target sparc64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/../QuizLinuxCross.cmake)
