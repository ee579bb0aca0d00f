# Chooses the reader of decimal text, QUIZ_DECIMAL_READER: "fast_float"
# (fast_float's header-only library, https://github.com/fastfloat/fast_float,
# through the target FastFloat::fast_float) or "from_chars" (the C++
# library's std::from_chars). Both give the correctly rounded double, so the
# program's output is the same either way; fast_float reads the decimals
# people type with fewer instructions than libstdc++'s from_chars
# (bench/number_text_bench.cpp measures both).
#
# QUIZ_FAST_FLOAT (a cache entry; this is the one place that says what its
# values do, which its docstring and docs/BUILDING.md point to) decides:
#   AUTO  fast_float where it is installed; else std::from_chars where the
#         C++ library reads doubles with it (libstdc++ 11 and later, MSVC),
#         so that a compiler and CMake suffice, offline; else (libc++
#         before release 20, Apple's SDKs before macOS 26) the pinned
#         release of fast_float, fetched;
#   ON    fast_float, installed or fetched;
#   OFF   std::from_chars where it reads doubles, else as ON.
# Only fast_float's headers are used; nothing of it is built or installed.
include_guard(GLOBAL)
include(FetchContent)

quiz_from_chars_reads_double(QUIZ_FROM_CHARS_DOUBLE)

# fast_float installs a CMake package (Debian: libfast-float-dev, which
# puts it in /usr/lib/cmake/FastFloat).
find_package(FastFloat CONFIG QUIET)
# A cross build looks for packages in the target's root only. fast_float is
# headers alone, so the build machine's package serves any target, but not
# where it lies: its headers are copied into the build tree
# (quiz_headers_into_build, cmake/QuizToolchainChecks.cmake).
if(NOT FastFloat_FOUND AND CMAKE_CROSSCOMPILING)
  find_package(FastFloat CONFIG QUIET NO_CMAKE_FIND_ROOT_PATH)
endif()
if(FastFloat_FOUND AND CMAKE_CROSSCOMPILING)
  quiz_headers_into_build(FastFloat::fast_float fast_float)
endif()

# QUIZ_FAST_FLOAT_VERSION: the version of fast_float read with, if any.
set(QUIZ_FAST_FLOAT_VERSION "")
if(FastFloat_FOUND AND NOT (QUIZ_FAST_FLOAT STREQUAL "OFF" AND QUIZ_FROM_CHARS_DOUBLE))
  set(QUIZ_DECIMAL_READER fast_float)
  set(QUIZ_FAST_FLOAT_VERSION ${FastFloat_VERSION})
  message(STATUS "Decimals are read with fast_float ${FastFloat_VERSION}, installed: ${FastFloat_DIR}")
elseif(NOT QUIZ_FAST_FLOAT STREQUAL "ON" AND QUIZ_FROM_CHARS_DOUBLE)
  set(QUIZ_DECIMAL_READER from_chars)
  message(STATUS "Decimals are read with std::from_chars")
else()
  # The pinned release, fetched where fast_float is needed and not
  # installed. The download is made here, bounded in time and tried once,
  # so that without the network configure stops within a minute and says
  # what to install; FetchContent then takes it from the archive (checked
  # against its hash), or from the installed package should one have
  # appeared meanwhile.
  set(QUIZ_DECIMAL_READER fast_float)
  set(QUIZ_FAST_FLOAT_VERSION 8.0.2)
  set(quiz_url https://github.com/fastfloat/fast_float/archive/refs/tags/v${QUIZ_FAST_FLOAT_VERSION}.tar.gz)
  set(quiz_hash SHA256=e14a33089712b681d74d94e2a11362643bd7d769ae8f7e7caefe955f57f7eacd)
  set(quiz_archive "${PROJECT_BINARY_DIR}/_deps/fast_float-${QUIZ_FAST_FLOAT_VERSION}.tar.gz")
  if(NOT EXISTS "${quiz_archive}")
    message(STATUS "fast_float is not installed: fetching release ${QUIZ_FAST_FLOAT_VERSION}")
    file(DOWNLOAD "${quiz_url}" "${quiz_archive}.part" TIMEOUT 60 INACTIVITY_TIMEOUT 15 STATUS quiz_status)
    list(GET quiz_status 0 quiz_code)
    if(NOT quiz_code EQUAL 0)
      list(GET quiz_status 1 quiz_why)
      file(REMOVE "${quiz_archive}.part")
      message(FATAL_ERROR "fast_float is not installed and could not be fetched (${quiz_why}): install it (Debian: libfast-float-dev; Homebrew: fast_float; vcpkg: fast-float) and configure again")
    endif()
    file(RENAME "${quiz_archive}.part" "${quiz_archive}")
  endif()
  FetchContent_Declare(FastFloat
    URL "${quiz_archive}"
    URL_HASH ${quiz_hash}
    DOWNLOAD_EXTRACT_TIMESTAMP ON
    # A folder the archive does not have: its own CMakeLists.txt (tests,
    # install rules) is left alone.
    SOURCE_SUBDIR headers-only
    FIND_PACKAGE_ARGS CONFIG)
  FetchContent_MakeAvailable(FastFloat)
  if(NOT TARGET FastFloat::fast_float)
    add_library(FastFloat::fast_float INTERFACE IMPORTED)
    set_target_properties(FastFloat::fast_float PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${fastfloat_SOURCE_DIR}/include")
  endif()
  message(STATUS "Decimals are read with fast_float ${QUIZ_FAST_FLOAT_VERSION}, fetched")
endif()
