# Who finds a double's shortest round-trip digits for the display form:
# std::to_chars where the C++ library writes doubles with it, else fmt's
# default format, which gives the same digits (fmt's CMake package, used
# header-only, so that the program needs nothing of fmt at run time;
# Debian: libfmt-dev). Sets QUIZ_SHORTEST_DIGITS to "to_chars" or "fmt"; for
# fmt, the target fmt::fmt-header-only is there to link.
include_guard(GLOBAL)

quiz_to_chars_writes_double(QUIZ_TO_CHARS_DOUBLE)
if(QUIZ_TO_CHARS_DOUBLE)
  set(QUIZ_SHORTEST_DIGITS to_chars)
  return()
endif()

find_package(fmt CONFIG QUIET)
# A cross build looks in the target's root alone; fmt's headers serve any
# target, so the build machine's are taken, copied out of their include
# folder as fast_float's are (cmake/QuizFastFloat.cmake). Its package lies
# in a folder of the build machine's architecture (Debian:
# /usr/lib/x86_64-linux-gnu/cmake/fmt), which only the build machine's own
# builds search, and it refuses a target whose pointers are of another size
# than the build machine's, for the sake of its compiled library, which is
# not used here.
if(NOT fmt_FOUND AND CMAKE_CROSSCOMPILING)
  file(GLOB quiz_multiarch_packages LIST_DIRECTORIES true /usr/lib/*/cmake/fmt /usr/local/lib/*/cmake/fmt)
  block(PROPAGATE fmt_FOUND fmt_DIR fmt_VERSION)
    unset(CMAKE_SIZEOF_VOID_P)
    find_package(fmt CONFIG QUIET NO_CMAKE_FIND_ROOT_PATH HINTS ${quiz_multiarch_packages})
  endblock()
  if(fmt_FOUND)
    quiz_headers_into_build(fmt::fmt-header-only fmt)
  endif()
endif()
if(NOT TARGET fmt::fmt-header-only)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER}'s C++ library has no std::to_chars for double, and fmt, which writes the "
                      "shortest digits instead, is not installed (Debian: libfmt-dev)")
endif()
set(QUIZ_SHORTEST_DIGITS fmt)
message(STATUS "Shortest digits: fmt ${fmt_VERSION}, header-only: ${fmt_DIR}")
