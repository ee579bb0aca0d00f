# tests/target_table_check.cmake on faulty copies of cmake/targets.txt and
# cmake/toolchains/, made in WORK from the project's own, each of which it
# must refuse with its message; and on an unchanged copy, which it must
# pass.
#   cmake -DWORK=FOLDER -P tests/target_table_fixtures.cmake
# Run by `make test` as target_table_fixtures_test.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/fixture_outcome.cmake)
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
  quiz_fixture_outcome("${name}" "${expected}" "${status}" "${out}")
endforeach()
list(LENGTH cases count)
quiz_fixtures_report("target_table_check.cmake" ${count})
