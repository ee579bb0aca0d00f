# Motorola 68k Linux (Debian's m68k), big-endian, glibc, doubles computed
# in the 68881's extended precision (the build sets the unit to round to
# double at start).
# Cross compiled, its programs run under the emulator of its row in
# ../targets.txt: make test-cross TARGET=m68k-linux-gnu
set(quiz_target m68k-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/../QuizLinuxCross.cmake)
