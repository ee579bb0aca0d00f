# 64-bit little-endian MIPS Linux (Debian's mips64el), glibc.
# Cross compiled, its programs run under the emulator of its row in
# ../targets.txt: make test-cross TARGET=mips64el-linux-gnuabi64
set(quiz_target mips64el-linux-gnuabi64)
include(${CMAKE_CURRENT_LIST_DIR}/../QuizLinuxCross.cmake)
