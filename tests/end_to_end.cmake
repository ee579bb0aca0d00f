# Tests that run the built program as a player or a script would: through
# pipes, a pseudo-terminal, closed descriptors and /dev/full.
add_library(run_program STATIC run_program.cpp)
target_compile_definitions(run_program PRIVATE QUIZ_PROGRAM="$<TARGET_FILE:even-odd-quiz>")
target_link_libraries(run_program PUBLIC util GTest::gtest)
# The end-to-end tests take the report lines and the line-end constant from the program's own headers.
target_include_directories(run_program PUBLIC ${PROJECT_SOURCE_DIR}/src)
add_dependencies(run_program even-odd-quiz)

foreach(test_name IN ITEMS dialogue_test interaction_test hostile_input_test)
  add_executable(${test_name} ${test_name}.cpp)
  target_link_libraries(${test_name} PRIVATE run_program GTest::gtest_main)
  add_dependencies(${test_name} even-odd-quiz)
  gtest_discover_tests(${test_name} TEST_PREFIX "${test_name}." NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)
endforeach()

if(QUIZ_STATIC)
  add_executable(static_pie_test static_pie_test.cpp)
  target_compile_definitions(static_pie_test PRIVATE QUIZ_PROGRAM="$<TARGET_FILE:even-odd-quiz>")
  target_link_libraries(static_pie_test PRIVATE GTest::gtest_main)
  add_dependencies(static_pie_test even-odd-quiz)
  gtest_discover_tests(static_pie_test DISCOVERY_TIMEOUT 60)
endif()
