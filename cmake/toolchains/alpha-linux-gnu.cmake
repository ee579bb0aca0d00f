# Alpha Linux (Debian's alpha), little-endian, glibc. Its g++ makes no
# static PIE (the build's check finds no rcrt1.o and falls back), and a
# plain static program crashes before main under qemu-alpha 7.2, so the
# program is linked dynamically, as Debian's own alpha programs are; its
# tests run it with the target's C and C++ libraries of /usr/<triple>
# (the emulator's -L). It is not shipped: a dynamic program depends on the
# C library version of the machine that runs it.
# Cross compiled, its programs run under the emulator of its row in
# ../targets.txt: make test-cross TARGET=alpha-linux-gnu
set(quiz_target alpha-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/../QuizLinuxCross.cmake)
set(QUIZ_STATIC OFF CACHE BOOL "Link the program statically where the toolchain can: a static PIE, else plain static")
