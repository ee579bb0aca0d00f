# tests/target_table_check.cmake on faulty copies of cmake/targets.txt and
# cmake/toolchains/, made in WORK from the project's own, each of which it
# must refuse with its message; and on an unchanged copy, which it must
# pass.
#   cmake -DWORK=FOLDER -P tests/target_table_fixtures.cmake
# Run by `make test` as target_table_fixtures_test.
cmake_minimum_required(VERSION 3.25)
set(check "${CMAKE_CURRENT_LIST_DIR}/target_table_check.cmake")
set(project_toolchains "${CMAKE_CURRENT_LIST_DIR}/../cmake/toolchains")
file(READ "${CMAKE_CURRENT_LIST_DIR}/../cmake/targets.txt" table)
# A row of a target with a toolchain file: the table's first but native.
string(REGEX MATCHALL "\n[a-z0-9_-]+[ \t][^\n]*" rows "${table}")
foreach(row IN LISTS rows)
  string(REGEX MATCH "^\n([^ \t]+)" _ "${row}")
  if(NOT CMAKE_MATCH_1 STREQUAL "native")
    set(target "${CMAKE_MATCH_1}")
    set(target_row "${row}")
    break()
  endif()
endforeach()

# Each case: its name, what it does to the copy, the check's message ("-"
# for none: the check passes).
set(cases
  "unchanged|-|-"
  "a row dropped|drop-row|cmake/toolchains/${target}.cmake has no row in cmake/targets.txt"
  "a row twice|double-row|${target} has two rows"
  "a toolchain file without a row|add-toolchain|cmake/toolchains/sparc64-unknown-linux-gnu.cmake has no row in cmake/targets.txt"
  "a row without a toolchain file|drop-toolchain|${target} has a row but no toolchain file")

set(failures "")
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 change)
  list(GET case 2 expected)
  math(EXPR index "${index} + 1")
  set(dir "${WORK}/target-table-${index}")
  file(REMOVE_RECURSE "${dir}")
  file(COPY "${project_toolchains}/" DESTINATION "${dir}/toolchains")
  set(text "${table}")
  if(change STREQUAL "drop-row")
    string(REPLACE "${target_row}" "" text "${text}")
  elseif(change STREQUAL "double-row")
    string(APPEND text "${target_row}\n")
  elseif(change STREQUAL "add-toolchain")
    file(WRITE "${dir}/toolchains/sparc64-unknown-linux-gnu.cmake" "")
  elseif(change STREQUAL "drop-toolchain")
    file(REMOVE "${dir}/toolchains/${target}.cmake")
  endif()
  file(WRITE "${dir}/targets.txt" "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DQUIZ_TARGET_TABLE=${dir}/targets.txt -DQUIZ_TOOLCHAINS=${dir}/toolchains
                          -P "${check}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expected STREQUAL "-")
    if(NOT status EQUAL 0)
      list(APPEND failures "${name}: the check failed on it:\n${out}")
    endif()
  elseif(status EQUAL 0)
    list(APPEND failures "${name}: the check passed it")
  else()
    # CMake wraps a message's lines.
    string(REGEX REPLACE "[ \t\n]+" " " out "${out}")
    string(FIND "${out}" "${expected}" at)
    if(at LESS 0)
      list(APPEND failures "${name}: the check failed without saying \"${expected}\":\n${out}")
    endif()
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" failures)
  message(FATAL_ERROR "${failures}")
endif()
list(LENGTH cases count)
message(STATUS "target_table_check.cmake: ${count} tables, each told as it should be")
