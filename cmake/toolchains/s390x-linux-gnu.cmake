# IBM Z Linux (Debian's s390x), big-endian, glibc.
# Cross compiled, its programs run under the emulator of its row in
# ../targets.txt: make test-cross TARGET=s390x-linux-gnu
set(quiz_target s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/../QuizLinuxCross.cmake)
