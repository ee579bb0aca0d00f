# Tests that run the program as a player or a script would: through pipes,
# a pseudo-terminal, closed descriptors and /dev/full, with the same
# expected bytes for every target.
#
# Their harness (run_program.cpp) is a POSIX program of the build machine:
# it runs the program it was built with, or the one named by QUIZ_PROGRAM
# in its environment, through the launcher named by QUIZ_LAUNCHER (an
# emulator and its arguments, separated by spaces). A cross build cannot
# build it; it runs the harness of a host build (QUIZ_HOST_TESTS_DIR, the
# `tests` folder of that build) against its own program, under its
# emulator.
set(quiz_end_to_end_tests dialogue_test interaction_test hostile_input_test)

# What a Windows program cannot meet (a pseudo-terminal, /dev/full, POSIX
# signals), or the WebAssembly program under Node.js (closed standard
# descriptors, a shared input file, SIGPIPE, a read failing in a background
# job), its end-to-end tests skip, each with the reason (QUIZ_SKIP_IF_UNMET
# in run_program.h): the harness knows the target's system from
# QUIZ_TARGET_SYSTEM.

if(NOT CMAKE_CROSSCOMPILING)
  add_library(run_program STATIC run_program.cpp)
  target_compile_definitions(run_program PRIVATE QUIZ_PROGRAM="$<TARGET_FILE:even-odd-quiz>")
  target_link_libraries(run_program PUBLIC GTest::gtest)
  # The tests take the report lines and sizes from the program's own
  # headers.
  target_include_directories(run_program PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(run_program PRIVATE quiz_warnings)
  # openpty and login_tty: in libutil on glibc, in the C library elsewhere.
  include(CheckLibraryExists)
  check_library_exists(util openpty "" QUIZ_OPENPTY_IN_LIBUTIL)
  if(QUIZ_OPENPTY_IN_LIBUTIL)
    target_link_libraries(run_program PUBLIC util)
  endif()
  add_dependencies(run_program even-odd-quiz)

  foreach(test_name IN LISTS quiz_end_to_end_tests)
    add_executable(${test_name} ${test_name}.cpp)
    target_link_libraries(${test_name} PRIVATE run_program quiz_warnings GTest::gtest_main)
    add_dependencies(${test_name} even-odd-quiz)
    gtest_discover_tests(${test_name} TEST_PREFIX "${test_name}." NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 60 LABELS end_to_end)
  endforeach()
else()
  set(QUIZ_HOST_TESTS_DIR "" CACHE PATH "The tests folder of a host build, whose end-to-end tests this build's program runs")
  if(QUIZ_HOST_TESTS_DIR)
    list(JOIN quiz_program_launcher " " quiz_launcher)
    foreach(test_name IN LISTS quiz_end_to_end_tests)
      add_test(NAME ${test_name} COMMAND ${QUIZ_HOST_TESTS_DIR}/${test_name})
      set_tests_properties(${test_name} PROPERTIES
        ENVIRONMENT "QUIZ_PROGRAM=$<TARGET_FILE:even-odd-quiz>;QUIZ_LAUNCHER=${quiz_launcher};QUIZ_TARGET_SYSTEM=${CMAKE_SYSTEM_NAME}"
        LABELS end_to_end TIMEOUT 900)
    endforeach()
  else()
    message(STATUS "The end-to-end tests are left out: they need a host build's harness, QUIZ_HOST_TESTS_DIR")
  endif()
endif()
