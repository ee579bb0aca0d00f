# 32-bit PA-RISC Linux (Debian's hppa), big-endian, glibc. Its g++ takes
# neither the stack protector nor stack-clash protection, which the build's
# probes leave out.
# Cross compiled, its programs run under the emulator of its row in
# ../targets.txt: make test-cross TARGET=hppa-linux-gnu
set(quiz_target hppa-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/../QuizLinuxCross.cmake)
