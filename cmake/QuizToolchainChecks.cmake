# Checks of what the C++ toolchain can do, each made by building a small
# program rather than assumed from the platform's name. Every check saves
# the caller's CMAKE_REQUIRED_* settings and puts them back after
# (cmake_push_check_state), so none leaks into another.
include_guard(GLOBAL)
include(CheckCXXSourceCompiles)
include(CheckCXXSourceRuns)
include(CMakePushCheckState)

# A program that throws and catches, as the quiz does at every end of
# input, and copies into a stack buffer, so that the stack protector and
# _FORTIFY_SOURCE have something to guard. Where the probe can run (not
# when cross compiling) it must also exit with status 0, so a link that
# breaks exceptions (an unwinder that cannot find the tables) fails here.
set(quiz_probe_source [[
#include <cstdio>
#include <cstring>
#include <stdexcept>
int main(int argc, char** argv)
{
    char name[64] = "";
    std::strncpy(name, argc > 0 ? argv[0] : "", sizeof name - 1);
    try {
        if (argc > 0) throw std::runtime_error("probe");
    } catch (const std::exception& error) {
        std::puts(error.what());
        return std::strlen(name) < sizeof name ? 0 : 1;
    }
    return 1;
}
]])

# Linkers warn about options they ignore (GNU ld on aarch64 ignores
# -z pack-relative-relocs, MinGW's ld ignores -z relro); with this the
# warning fails the link.
if(NOT DEFINED CACHE{QUIZ_FATAL_LINK_WARNINGS})
  set(quiz_fatal "")
  foreach(candidate IN ITEMS -Wl,--fatal-warnings -Wl,-fatal_warnings)
    string(MAKE_C_IDENTIFIER "QUIZ_LINKS_${candidate}" quiz_var)
    cmake_push_check_state(RESET)
    set(CMAKE_REQUIRED_LINK_OPTIONS ${candidate})
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles("${quiz_probe_source}" ${quiz_var})
    cmake_pop_check_state()
    if(${quiz_var})
      set(quiz_fatal ${candidate})
      break()
    endif()
  endforeach()
  set(QUIZ_FATAL_LINK_WARNINGS "${quiz_fatal}" CACHE INTERNAL "The linker option that makes its warnings errors")
endif()

# The compiler's option that makes its warnings errors, so that an option
# it only warns about ("not supported for this target") counts as missing.
if(MSVC)
  set(quiz_fatal_compile_warnings /WX)
else()
  set(quiz_fatal_compile_warnings -Werror)
endif()

# Sets `result` (cached under that name) to whether the probe program
# compiles with `compile_options` and links with `link_options` (both
# lists), with the compiler's and the linker's warnings fatal, and, where
# it can run here (not when cross compiling), whether it runs and exits
# with status 0. `libraries` (optional, a list) are linked after it.
function(quiz_check_options result compile_options link_options)
  cmake_push_check_state(RESET)
  list(JOIN compile_options " " CMAKE_REQUIRED_FLAGS)
  string(APPEND CMAKE_REQUIRED_FLAGS " ${quiz_fatal_compile_warnings}")
  set(CMAKE_REQUIRED_LINK_OPTIONS ${QUIZ_FATAL_LINK_WARNINGS} ${compile_options} ${link_options})
  set(CMAKE_REQUIRED_LIBRARIES ${ARGN})
  set(CMAKE_REQUIRED_QUIET ON)
  if(CMAKE_CROSSCOMPILING)
    check_cxx_source_compiles("${quiz_probe_source}" ${result})
    set(how "Links")
  else()
    check_cxx_source_runs("${quiz_probe_source}" ${result})
    set(how "Links and runs")
  endif()
  list(JOIN CMAKE_REQUIRED_LINK_OPTIONS " " tried)
  list(TRANSFORM CMAKE_REQUIRED_LIBRARIES PREPEND " -l" OUTPUT_VARIABLE quiz_libraries)
  list(JOIN quiz_libraries "" quiz_libraries)
  cmake_pop_check_state()
  if(${result})
    message(STATUS "${how} with ${tried}${quiz_libraries}: yes")
  else()
    message(STATUS "${how} with ${tried}${quiz_libraries}: no")
  endif()
endfunction()

# Sets `result` (cached under that name) to the full path of the C
# library's start file `name` (crt1.o, rcrt1.o) as the compiler, with the
# build's flags, finds it for a link, or to nothing where it has none: the
# compiler then prints the bare name back (-print-file-name).
function(quiz_find_start_file result name)
  if(DEFINED CACHE{${result}})
    return()
  endif()
  separate_arguments(flags NATIVE_COMMAND "${CMAKE_CXX_FLAGS}")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${CMAKE_CXX_COMPILER_ARG1} ${flags} -print-file-name=${name}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    set(path "")
  endif()
  set(${result} "${path}" CACHE INTERNAL "The C library's ${name}, as the compiler finds it")
endfunction()

# The program's kind of link: kind_var is set to static-pie, static or
# dynamic, compile_var to the options its objects need, link_var to the
# link options.
function(quiz_choose_link kind_var compile_var link_var)
  set(kind dynamic)
  set(compile "")
  set(link "")
  # A static PIE is an ELF program's way to start without a loader; MinGW
  # takes -static-pie for -static -pie, which makes no such thing. It
  # starts from the C library's rcrt1.o, which relocates the program
  # before anything else runs; a toolchain without one (alpha's g++) still
  # "links" -static-pie, into a dynamic program that is no PIE, so the
  # link is tried only where the compiler finds that file.
  if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    quiz_find_start_file(QUIZ_STATIC_PIE_START_FILE rcrt1.o)
    if(QUIZ_STATIC_PIE_START_FILE)
      quiz_check_options(QUIZ_LINKS_STATIC_PIE "${CMAKE_CXX_COMPILE_OPTIONS_PIE}" "-static-pie")
    else()
      message(STATUS "Links with -static-pie: no (the toolchain has no rcrt1.o)")
    endif()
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

# The hardening options of Debian's hardening=+all that this toolchain
# takes: compile_var gets the compile options, link_var the link options,
# libraries_var the libraries they need (MinGW's stack protector and
# _FORTIFY_SOURCE call into libssp).
#   -fstack-protector-strong   a guard value before the return address of
#                              every function with a local array or address
#   -D_FORTIFY_SOURCE=3 or 2   checked copies where the size is known; 3 where
#                              the C library has it (glibc 2.34 and later),
#                              else 2; in optimized builds only, since it
#                              works from what the optimizer knows
#   -fstack-clash-protection   large stack allocations probed page by page;
#                              not on Windows, whose compilers already probe
#                              every page of a large frame (__chkstk), and
#                              where MinGW-w64's g++ 12 crashes on it for some
#                              frames (internal compiler error in
#                              seh_emit_stackalloc)
#   -fcf-protection            x86's indirect branch tracking and shadow stack
#                              marks (the compiler refuses it elsewhere)
#   -Wformat -Werror=format-security
#                              no printf-like call with a format that is not
#                              a literal and no arguments
#   -z relro -z now            relocations resolved at start, then read-only
#   -z noexecstack             a stack that is not executable, whatever the
#                              objects say: Debian 12's MIPS compilers mark
#                              theirs as needing an executable one
function(quiz_choose_hardening compile_var link_var libraries_var)
  set(compile "")
  set(link "")
  set(libraries "")
  set(stack_options -fstack-protector-strong -fstack-clash-protection -fcf-protection)
  if(WIN32)
    list(REMOVE_ITEM stack_options -fstack-clash-protection)
  endif()
  set(all_compile ${stack_options} -Wformat -Werror=format-security)
  set(link_groups "")
  if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    set(link_groups "-Wl,-z,relro -Wl,-z,now" -Wl,-z,noexecstack)
  endif()
  string(REPLACE " " ";" all_link "${link_groups}")
  # All at once first: one probe settles the usual toolchains (x86
  # Linux), where every option is taken; elsewhere each is tried alone.
  # The result is cached under a name made of the options, so that a
  # build folder probes again when they change.
  string(MAKE_C_IDENTIFIER "QUIZ_TAKES_ALL_HARDENING_${all_compile}_${all_link}" all_var)
  quiz_check_options(${all_var} "${all_compile}" "${all_link}")
  if(${all_var})
    set(compile ${all_compile})
    set(link ${all_link})
  else()
    foreach(option IN LISTS stack_options)
      string(MAKE_C_IDENTIFIER "QUIZ_TAKES_${option}" var)
      quiz_check_options(${var} "${option}" "")
      if(NOT ${var} AND option STREQUAL "-fstack-protector-strong")
        string(MAKE_C_IDENTIFIER "QUIZ_TAKES_${option}_ssp" var)
        quiz_check_options(${var} "${option}" "" ssp)
        if(${var})
          set(libraries ssp)
        endif()
      endif()
      if(${var})
        list(APPEND compile ${option})
      endif()
    endforeach()
    # Together: without -Wformat, -Wformat-security is ignored with a warning.
    quiz_check_options(QUIZ_TAKES_FORMAT_SECURITY "-Wformat;-Werror=format-security" "")
    if(QUIZ_TAKES_FORMAT_SECURITY)
      list(APPEND compile -Wformat -Werror=format-security)
    endif()
    # -z relro and -z now together, -z noexecstack alone.
    foreach(group IN LISTS link_groups)
      string(REPLACE " " ";" options "${group}")
      string(MAKE_C_IDENTIFIER "QUIZ_LINKS_${group}" var)
      quiz_check_options(${var} "" "${options}")
      if(${var})
        list(APPEND link ${options})
      endif()
    endforeach()
  endif()

  # _FORTIFY_SOURCE: glibc's headers report the level they apply in
  # __USE_FORTIFY_LEVEL (2 when asked for 3 before glibc 2.34); other C
  # libraries (MinGW-w64) apply it without saying, and the probe only has
  # to link: MinGW-w64's checked copies are in libssp. The
  # compiler or the user's flags may define it already, so it is undefined
  # first; a user's own -D_FORTIFY_SOURCE in CMAKE_CXX_FLAGS is left alone.
  if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
    set(fortify_source [[
#include <cstring>
#if defined(__USE_FORTIFY_LEVEL) && __USE_FORTIFY_LEVEL < @level@
#error the C library fortifies at a lower level
#endif
#if defined(__GLIBC__) && !defined(__USE_FORTIFY_LEVEL)
#error the C library does not fortify
#endif
int main(int argc, char** argv)
{
    char name[8];
    std::strcpy(name, argc > 5 ? argv[0] : "probe");
    return name[0] == 'p' ? 0 : 1;
}
]])
    set(fortified FALSE)
    foreach(level IN ITEMS 3 2)
      string(CONFIGURE "${fortify_source}" source @ONLY)
      # With the libraries the stack protector needed, else with libssp,
      # where MinGW-w64's checked copies are.
      foreach(with IN ITEMS none ssp)
        set(extra "")
        if(with STREQUAL "ssp")
          if("ssp" IN_LIST libraries)
            continue()
          endif()
          set(extra ssp)
        endif()
        set(var QUIZ_TAKES_FORTIFY_SOURCE_${level}_${with})
        cmake_push_check_state(RESET)
        set(CMAKE_REQUIRED_FLAGS "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=${level} ${quiz_fatal_compile_warnings}")
        set(CMAKE_REQUIRED_LIBRARIES ${libraries} ${extra})
        set(CMAKE_REQUIRED_QUIET ON)
        check_cxx_source_compiles("${source}" ${var})
        list(TRANSFORM CMAKE_REQUIRED_LIBRARIES PREPEND " -l" OUTPUT_VARIABLE shown)
        list(JOIN shown "" shown)
        cmake_pop_check_state()
        if(${var})
          message(STATUS "Links with -D_FORTIFY_SOURCE=${level}${shown}: yes")
          list(APPEND compile -U_FORTIFY_SOURCE
               $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=${level}>)
          list(APPEND libraries ${extra})
          set(fortified TRUE)
          break()
        endif()
        message(STATUS "Links with -D_FORTIFY_SOURCE=${level}${shown}: no")
      endforeach()
      if(fortified)
        break()
      endif()
    endforeach()
  endif()
  set(${compile_var} ${compile} PARENT_SCOPE)
  set(${link_var} ${link} PARENT_SCOPE)
  set(${libraries_var} ${libraries} PARENT_SCOPE)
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

# The sanitizers the fuzz targets run with, set in `result`; a configure
# error when the compiler does not link a libFuzzer target with them.
function(quiz_choose_fuzzer result)
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
  cmake_push_check_state(RESET)
  list(JOIN sanitizers " " CMAKE_REQUIRED_FLAGS)
  string(APPEND CMAKE_REQUIRED_FLAGS " -fsanitize=fuzzer")
  set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer ${sanitizers})
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles([[
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
]] QUIZ_LINKS_LIBFUZZER)
  cmake_pop_check_state()
  if(NOT QUIZ_LINKS_LIBFUZZER)
    message(FATAL_ERROR "The fuzz targets need libFuzzer with ASan and UBSan, which ${CMAKE_CXX_COMPILER} does not link "
                        "(Debian: clang-14 libclang-rt-14-dev; AppleClang has no libFuzzer)")
  endif()
  set(${result} ${sanitizers} PARENT_SCOPE)
endfunction()

# Sets `result` (cached) to whether std::from_chars reads a double. libc++
# declares it deleted before release 20, and Apple's SDKs mark it
# unavailable before macOS 26, so a program using it does not compile.
function(quiz_from_chars_reads_double result)
  cmake_push_check_state(RESET)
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
  cmake_pop_check_state()
  if(${result})
    message(STATUS "std::from_chars reads double: yes")
  else()
    message(STATUS "std::from_chars reads double: no")
  endif()
endfunction()

# Sets `result` to how this build makes each double result round once,
# where doubles are computed in a unit's extended precision
# (FLT_EVAL_METHOD 2: 32-bit x86 without SSE2, as Debian builds for i386;
# m68k's 68881). There a product such as 95729271094702 * 1e14 is rounded
# twice, to the unit's 64 bits and then to 53, and the exact fast path of
# the decimal readers (fast_float 3's, and libstdc++'s from_chars built on
# it) can come out one unit in the last place off; with the unit's
# precision set to double at start, as IEEE 754 double arithmetic has it,
# each result rounds once. `result` is one of:
#   (empty)      doubles are computed as doubles: nothing to set
#   -mpc64       the link option that sets the x87 unit to 53 bits at start
#   fpu_control  the control register's precision field set to double
#                from the program's .preinit_array (src/fpu_precision.cpp),
#                where the compiler has no such option and the C library
#                has <fpu_control.h> (glibc)
# Configure prints which it is; where neither can be had it warns.
function(quiz_choose_double_precision result)
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles([[
#include <cfloat>
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 2
#error doubles are not computed in extended precision
#endif
int main() {}
]] QUIZ_EXTENDED_PRECISION)
  cmake_pop_check_state()
  set(way "")
  if(QUIZ_EXTENDED_PRECISION)
    quiz_check_options(QUIZ_LINKS_MPC64 "" "-mpc64")
    if(QUIZ_LINKS_MPC64)
      set(way -mpc64)
    else()
      cmake_push_check_state(RESET)
      set(CMAKE_REQUIRED_QUIET ON)
      set(CMAKE_REQUIRED_FLAGS ${quiz_fatal_compile_warnings})
      # The program's own file, tried as it is.
      file(READ "${PROJECT_SOURCE_DIR}/src/fpu_precision.cpp" fpu_precision)
      check_cxx_source_compiles("${fpu_precision}\nint main() {}\n" QUIZ_SETS_FPU_CONTROL)
      cmake_pop_check_state()
      if(QUIZ_SETS_FPU_CONTROL)
        set(way fpu_control)
      endif()
    endif()
  endif()
  if(NOT QUIZ_EXTENDED_PRECISION)
    message(STATUS "Doubles rounded once: computed as doubles (FLT_EVAL_METHOD is not 2)")
  elseif(way STREQUAL "-mpc64")
    message(STATUS "Doubles rounded once: computed in extended precision, the unit set to 53 bits at start by -mpc64")
  elseif(way STREQUAL "fpu_control")
    message(STATUS "Doubles rounded once: computed in extended precision, no -mpc64; the FPU's precision set to double "
                   "at start through <fpu_control.h> (src/fpu_precision.cpp)")
  else()
    message(WARNING "Doubles are computed in extended precision and ${CMAKE_CXX_COMPILER} neither links with -mpc64 "
                    "nor has <fpu_control.h>: some decimals may be read one unit in the last place off")
  endif()
  set(${result} ${way} PARENT_SCOPE)
endfunction()

# Sets `result` (cached) to whether std::to_chars writes a double's
# shortest form. libc++ has it from release 14 on; before, it has
# to_chars for integers only.
function(quiz_to_chars_writes_double result)
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles([[
#include <charconv>
#include <system_error>
int main()
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, 2.5, std::chars_format::scientific);
    return error == std::errc{} && end - text == 7 ? 0 : 1;
}
]] ${result})
  cmake_pop_check_state()
  if(${result})
    message(STATUS "std::to_chars writes double: yes")
  else()
    message(STATUS "std::to_chars writes double: no")
  endif()
endfunction()

# For a cross build that found a library of headers alone among the build
# machine's packages (NO_CMAKE_FIND_ROOT_PATH): its imported `target` names
# the build machine's include folder (/usr/include), and an include folder
# given to the compiler comes before the target's own C library headers,
# so the target would compile against the build machine's <stdio.h> and
# the rest. Unless the folder lies in the target's root, the library's
# headers (the folder `subfolder` there) are copied into the build tree
# instead, and the target points there.
function(quiz_headers_into_build target subfolder)
  get_target_property(include ${target} INTERFACE_INCLUDE_DIRECTORIES)
  foreach(root IN LISTS CMAKE_FIND_ROOT_PATH CMAKE_SYSROOT)
    cmake_path(IS_PREFIX root "${include}" NORMALIZE under)
    if(under)
      return()
    endif()
  endforeach()
  file(COPY "${include}/${subfolder}" DESTINATION "${PROJECT_BINARY_DIR}/${subfolder}-headers")
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${PROJECT_BINARY_DIR}/${subfolder}-headers")
endfunction()
