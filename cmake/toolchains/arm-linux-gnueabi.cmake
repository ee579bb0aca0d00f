# 32-bit ARM Linux, soft-float EABI (Debian's armel), glibc.
# Cross compiled, its programs run under the emulator of its row in
# ../targets.txt: make test-cross TARGET=arm-linux-gnueabi
set(quiz_target arm-linux-gnueabi)
include(${CMAKE_CURRENT_LIST_DIR}/../QuizLinuxCross.cmake)
