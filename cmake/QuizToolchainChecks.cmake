# Checks of what the C++ toolchain can do, each made by building a small
# program rather than assumed from the platform's name.
include_guard(GLOBAL)
include(CheckCXXSourceCompiles)

# A program that throws and catches, as the quiz does at every end of
# input: a link that breaks exceptions should not pass for a working one.
set(quiz_probe_source [[
#include <cstdio>
#include <stdexcept>
int main(int argc, char**)
{
    try {
        if (argc > 0) throw std::runtime_error("probe");
    } catch (const std::exception& error) {
        std::puts(error.what());
    }
}
]])

# Linkers warn about options they ignore (GNU ld on aarch64 ignores
# -z pack-relative-relocs); with this the warning fails the link.
if(NOT DEFINED CACHE{QUIZ_FATAL_LINK_WARNINGS})
  set(quiz_fatal "")
  foreach(candidate IN ITEMS -Wl,--fatal-warnings -Wl,-fatal_warnings)
    string(MAKE_C_IDENTIFIER "QUIZ_LINKS_${candidate}" quiz_var)
    set(CMAKE_REQUIRED_LINK_OPTIONS ${candidate})
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles("${quiz_probe_source}" ${quiz_var})
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    unset(CMAKE_REQUIRED_QUIET)
    if(${quiz_var})
      set(quiz_fatal ${candidate})
      break()
    endif()
  endforeach()
  set(QUIZ_FATAL_LINK_WARNINGS "${quiz_fatal}" CACHE INTERNAL "The linker option that makes its warnings errors")
endif()

# Sets `result` (cached under that name) to whether the probe program
# compiles with `compile_options` and links with `link_options` (both
# lists), the linker's warnings fatal.
function(quiz_check_options result compile_options link_options)
  list(JOIN compile_options " " CMAKE_REQUIRED_FLAGS)
  set(CMAKE_REQUIRED_LINK_OPTIONS ${QUIZ_FATAL_LINK_WARNINGS} ${compile_options} ${link_options})
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("${quiz_probe_source}" ${result})
  list(JOIN CMAKE_REQUIRED_LINK_OPTIONS " " tried)
  if(${result})
    message(STATUS "Links with ${tried}: yes")
  else()
    message(STATUS "Links with ${tried}: no")
  endif()
endfunction()

# The program's kind of link: kind_var is set to static-pie, static or
# dynamic, compile_var to the options its objects need, link_var to the
# link options.
function(quiz_choose_link kind_var compile_var link_var)
  set(kind dynamic)
  set(compile "")
  set(link "")
  # A static PIE is an ELF program's way to start without a loader; MinGW
  # takes -static-pie for -static -pie, which makes no such thing.
  if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    quiz_check_options(QUIZ_LINKS_STATIC_PIE "${CMAKE_CXX_COMPILE_OPTIONS_PIE}" "-static-pie")
  endif()
  if(QUIZ_LINKS_STATIC_PIE)
    set(kind static-pie)
    set(compile ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
    set(link -static-pie)
  else()
    quiz_check_options(QUIZ_LINKS_STATIC "" "-static")
    if(QUIZ_LINKS_STATIC)
      set(kind static)
      set(link -static)
    endif()
  endif()
  # Each further option where it links with the kind chosen.
  foreach(option IN ITEMS -Wl,--gc-sections -Wl,-z,pack-relative-relocs)
    string(MAKE_C_IDENTIFIER "QUIZ_LINKS_${kind}_${option}" var)
    quiz_check_options(${var} "${compile}" "${link};${option}")
    if(${var})
      list(APPEND link ${option})
    endif()
  endforeach()
  set(${kind_var} ${kind} PARENT_SCOPE)
  set(${compile_var} ${compile} PARENT_SCOPE)
  set(${link_var} ${link} PARENT_SCOPE)
endfunction()

# The sanitizer options, for compiling and linking alike: AddressSanitizer
# and UndefinedBehaviorSanitizer where both link, else the one that does;
# a configure error when neither does, since a build asked to be
# sanitized must not quietly run without.
function(quiz_choose_sanitizers result)
  foreach(set IN ITEMS address,undefined undefined address)
    string(MAKE_C_IDENTIFIER "QUIZ_LINKS_SANITIZE_${set}" var)
    set(options -fsanitize=${set} -fno-sanitize-recover=all)
    quiz_check_options(${var} "${options}" "")
    if(${var})
      message(STATUS "Sanitizers: ${set}")
      set(${result} ${options} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "QUIZ_SANITIZE: ${CMAKE_CXX_COMPILER} links with neither AddressSanitizer nor UndefinedBehaviorSanitizer")
endfunction()

# Sets `result` (cached) to whether std::from_chars reads a double. libc++
# declares it deleted before release 20, and Apple's SDKs mark it
# unavailable before macOS 26, so a program using it does not compile.
function(quiz_from_chars_reads_double result)
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles([[
#include <charconv>
#include <system_error>
int main()
{
    const char text[] = "2.5";
    double value = 0;
    const auto [end, error] = std::from_chars(text, text + 3, value);
    return error == std::errc{} && end == text + 3 && value == 2.5 ? 0 : 1;
}
]] ${result})
  if(${result})
    message(STATUS "std::from_chars reads double: yes")
  else()
    message(STATUS "std::from_chars reads double: no")
  endif()
endfunction()
