# clang with LLVM's C++ library, libc++, on the build machine: the C++
# library a macOS build meets. GoogleTest is then built from its sources,
# since an installed one is built against libstdc++.
#   cmake -S . -B build-libcxx -DCMAKE_TOOLCHAIN_FILE=cmake/clang-libcxx.cmake
# (not a target of cmake/targets.txt: the build machine with another
# compiler and C++ library, make test-libcxx)
# Debian: clang-14 libc++-14-dev libc++abi-14-dev
# (GoogleTest's project also enables C.)
if(NOT CMAKE_CXX_COMPILER)
  find_program(CMAKE_CXX_COMPILER NAMES clang++-14 clang++ REQUIRED)
  find_program(CMAKE_C_COMPILER NAMES clang-14 clang REQUIRED)
endif()
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -stdlib=libc++)
