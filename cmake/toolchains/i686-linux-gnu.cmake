# 32-bit x86 Linux (Debian's i386), glibc. The compiler's default flags are
# kept, as Debian builds: no SSE2, so doubles are computed in x87 registers.
# Cross compiled, its programs run under the emulator of its row in
# ../targets.txt: make test-cross TARGET=i686-linux-gnu
set(quiz_target i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/../QuizLinuxCross.cmake)
