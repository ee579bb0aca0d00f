# Finds fast_float, the header-only library that reads decimal text as
# binary floating point (https://github.com/fastfloat/fast_float).
# Distributions ship its headers alone, without a CMake package file
# (Debian and Ubuntu: libfast-float-dev), so this looks for the header.
#
# Gives FastFloat_FOUND, FastFloat_INCLUDE_DIR, FastFloat_VERSION (when
# the headers state it; releases before 5 do not) and the INTERFACE target
# FastFloat::fast_float.
find_path(FastFloat_INCLUDE_DIR NAMES fast_float/fast_float.h)
# Headers alone serve every target: a cross build whose target root has
# none takes the build machine's, copied into the build tree, since naming
# the build machine's include folder (/usr/include) would put its C
# library's headers before the target's.
if(NOT FastFloat_INCLUDE_DIR AND CMAKE_CROSSCOMPILING)
  find_path(FastFloat_host_include NAMES fast_float/fast_float.h NO_CMAKE_FIND_ROOT_PATH)
  mark_as_advanced(FastFloat_host_include)
  if(FastFloat_host_include)
    file(COPY "${FastFloat_host_include}/fast_float" DESTINATION "${CMAKE_BINARY_DIR}/fast_float-headers")
    set(FastFloat_INCLUDE_DIR "${CMAKE_BINARY_DIR}/fast_float-headers")
  endif()
endif()
mark_as_advanced(FastFloat_INCLUDE_DIR)

if(FastFloat_INCLUDE_DIR AND EXISTS "${FastFloat_INCLUDE_DIR}/fast_float/float_common.h")
  file(STRINGS "${FastFloat_INCLUDE_DIR}/fast_float/float_common.h" FastFloat_version_lines
       REGEX "^#define FASTFLOAT_VERSION_(MAJOR|MINOR|PATCH) [0-9]+")
  foreach(part IN ITEMS MAJOR MINOR PATCH)
    string(REGEX MATCH "FASTFLOAT_VERSION_${part} ([0-9]+)" FastFloat_match "${FastFloat_version_lines}")
    set(FastFloat_VERSION_${part} "${CMAKE_MATCH_1}")
  endforeach()
  if(NOT FastFloat_VERSION_MAJOR STREQUAL "")
    set(FastFloat_VERSION "${FastFloat_VERSION_MAJOR}.${FastFloat_VERSION_MINOR}.${FastFloat_VERSION_PATCH}")
  endif()
  unset(FastFloat_version_lines)
  unset(FastFloat_match)
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(FastFloat REQUIRED_VARS FastFloat_INCLUDE_DIR VERSION_VAR FastFloat_VERSION)

if(FastFloat_FOUND AND NOT TARGET FastFloat::fast_float)
  add_library(FastFloat::fast_float INTERFACE IMPORTED)
  set_target_properties(FastFloat::fast_float PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${FastFloat_INCLUDE_DIR}")
endif()
