# 64-bit Windows, cross compiled with Debian's MinGW-w64 (the POSIX-threads
# variant, <triple>-g++-posix); its programs, the tests' too, run under
# wine through the emulator of its row in ../targets.txt:
#   make test-cross TARGET=x86_64-w64-mingw32
include(${CMAKE_CURRENT_LIST_DIR}/../QuizTargets.cmake)
quiz_target_row(x86_64-w64-mingw32 quiz_row)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER ${quiz_row_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${quiz_row_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${quiz_row_triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${quiz_row_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program linked statically, the C++ and threads runtimes included,
# so that each .exe, the tests' too, runs alone, with no MinGW DLLs beside
# it. The program's own link is chosen as on every target (QUIZ_STATIC):
# a static PIE is an ELF notion, so it comes out plainly static.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# The tests run under wine, in a prefix of the build's own, so that a
# build starts from a clean one. The first run creates the prefix, which
# takes some seconds.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine ${CMAKE_CURRENT_LIST_DIR}/${quiz_row_emulator})
