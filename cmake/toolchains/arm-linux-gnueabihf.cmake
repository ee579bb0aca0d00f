# 32-bit ARM Linux, hard-float EABI (Debian's armhf), glibc.
# Cross compiled, its programs run under the emulator of its row in
# ../targets.txt: make test-cross TARGET=arm-linux-gnueabihf
set(quiz_target arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/../QuizLinuxCross.cmake)
