# 64-bit ARM Linux (Debian's arm64), glibc.
# Cross compiled, its programs run under the emulator of its row in
# ../targets.txt: make test-cross TARGET=aarch64-linux-gnu
set(quiz_target aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/../QuizLinuxCross.cmake)
