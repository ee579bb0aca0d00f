# Shared by the Linux cross toolchain files, which set quiz_triple and
# quiz_processor first (and quiz_qemu where qemu-user names the processor
# otherwise): Debian's cross g++ (g++-<triple>), its C library under
# /usr/<triple>, and qemu-user (qemu-<processor>) running the target's
# programs, with the same library folder.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${quiz_processor})
set(CMAKE_C_COMPILER ${quiz_triple}-gcc)
set(CMAKE_CXX_COMPILER ${quiz_triple}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${quiz_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(NOT DEFINED quiz_qemu)
  set(quiz_qemu ${quiz_processor})
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${quiz_qemu} -L /usr/${quiz_triple})
