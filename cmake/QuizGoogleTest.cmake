# Makes the targets GTest::gtest and GTest::gtest_main: the installed
# GoogleTest where it links with this toolchain, else GoogleTest built
# from its sources. An installed GoogleTest is built for the host and its
# C++ library, so a cross build, or a build with another C++ library
# (libc++), builds its own from the sources in QUIZ_GTEST_SOURCE_DIR
# (Debian's googletest package puts them in /usr/src/googletest).
include_guard(GLOBAL)

set(QUIZ_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest's sources, built when no installed GoogleTest fits")

if(NOT CMAKE_CROSSCOMPILING)
  add_subdirectory("${CMAKE_CURRENT_LIST_DIR}/gtest-probe" "${PROJECT_BINARY_DIR}/gtest-probe")
  if(QUIZ_INSTALLED_GTEST_LINKS)
    find_package(GTest QUIET)
    message(STATUS "GoogleTest: installed, ${QUIZ_INSTALLED_GTEST_DIR}")
    return()
  elseif(DEFINED CACHE{QUIZ_INSTALLED_GTEST_LINKS})
    message(STATUS "GoogleTest: the installed one does not link with this toolchain")
  endif()
endif()

if(EXISTS "${QUIZ_GTEST_SOURCE_DIR}/CMakeLists.txt")
  message(STATUS "GoogleTest: built from ${QUIZ_GTEST_SOURCE_DIR}")
  set(BUILD_GMOCK OFF CACHE BOOL "")
  set(INSTALL_GTEST OFF CACHE BOOL "")
  # GoogleTest keeps its own warning options (the project's are on
  # quiz_warnings) and gets the sanitizers' options, which are the
  # folder's; SYSTEM keeps its headers' warnings out of the tests'. Its
  # warnings are not the project's errors: g++ 12 warns falsely in its
  # string code for 32-bit targets (-Wrestrict).
  block()
    set(CMAKE_COMPILE_WARNING_AS_ERROR OFF)
    add_subdirectory("${QUIZ_GTEST_SOURCE_DIR}" "${PROJECT_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  endblock()
endif()
