# 64-bit RISC-V Linux (Debian's riscv64), glibc.
# Cross compiled, its programs run under the emulator of its row in
# ../targets.txt: make test-cross TARGET=riscv64-linux-gnu
set(quiz_target riscv64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/../QuizLinuxCross.cmake)
