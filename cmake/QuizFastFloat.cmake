# Makes the target FastFloat::fast_float: the installed headers where
# there are some (cmake/FindFastFloat.cmake), else a pinned release
# fetched at configure time. Only the headers are used; nothing of
# fast_float is built or installed.
include_guard(GLOBAL)

find_package(FastFloat)
if(NOT FastFloat_FOUND)
  message(STATUS "fast_float is not installed: fetching release 8.0.2")
  include(FetchContent)
  FetchContent_Declare(quiz_fast_float
    URL https://github.com/fastfloat/fast_float/archive/refs/tags/v8.0.2.tar.gz
    URL_HASH SHA256=e14a33089712b681d74d94e2a11362643bd7d769ae8f7e7caefe955f57f7eacd
    DOWNLOAD_EXTRACT_TIMESTAMP ON
    # A folder the archive does not have: its own CMakeLists.txt (tests,
    # install rules) is left alone.
    SOURCE_SUBDIR headers-only)
  FetchContent_MakeAvailable(quiz_fast_float)
  add_library(FastFloat::fast_float INTERFACE IMPORTED)
  set_target_properties(FastFloat::fast_float PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${quiz_fast_float_SOURCE_DIR}/include")
endif()
