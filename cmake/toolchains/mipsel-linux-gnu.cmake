# 32-bit little-endian MIPS Linux (Debian's mipsel), glibc.
# Cross compiled, its programs run under the emulator of its row in
# ../targets.txt: make test-cross TARGET=mipsel-linux-gnu
set(quiz_target mipsel-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/../QuizLinuxCross.cmake)
