# Included by the Linux cross toolchain files, which set quiz_target, their
# row of cmake/targets.txt, first: Debian's cross g++ (<triple>-g++), its C
# library under /usr/<triple>, and the row's emulator (qemu-user) running
# the target's programs with that library folder.
include(${CMAKE_CURRENT_LIST_DIR}/QuizTargets.cmake)
quiz_target_row(${quiz_target} quiz_row)
set(CMAKE_SYSTEM_NAME Linux)
# The processor as the triple names it (CMake leaves the name to the
# toolchain file when cross compiling).
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${quiz_row_triple}")
set(CMAKE_C_COMPILER ${quiz_row_triple}-gcc)
set(CMAKE_CXX_COMPILER ${quiz_row_triple}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${quiz_row_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${quiz_row_emulator} -L /usr/${quiz_row_triple})
