# The checks of the pinned turn (cmake/QuizPinnedTurn.cmake) on faulty
# copies of tests/pinned_turn/, made in WORK, each of which they must
# refuse with its message; and on an unchanged copy, which they must pass.
#   cmake -DWORK=FOLDER -P tests/pinned_turn_fixtures.cmake
# Run by `make test` as pinned_turn_fixtures_test.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/fixture_outcome.cmake)
set(pinned "${CMAKE_CURRENT_LIST_DIR}/pinned_turn")
file(READ "${pinned}/output" output)
# Where turn two's request for a number begins, and its play-again
# question: the last of each (both turns ask the same).
string(FIND "${output}" "Enter the number: " number_at REVERSE)
string(FIND "${output}" "-> " again_at REVERSE)

# Each case: its name, where text goes into the output (an offset, or -
# for none), the message of the check that must refuse it.
set(cases
  "unchanged|-|-"
  "text before turn two's number|${number_at}|the second turn does not begin as the first"
  "text before the second play-again question|${again_at}|the second play-again question differs from the first")

set(failures "")
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 at)
  list(GET case 2 expected)
  math(EXPR index "${index} + 1")
  set(dir "${WORK}/pinned-turn-${index}")
  file(REMOVE_RECURSE "${dir}")
  file(COPY "${pinned}/answers" DESTINATION "${dir}")
  set(text "${output}")
  if(NOT at STREQUAL "-")
    string(SUBSTRING "${output}" 0 ${at} before)
    string(SUBSTRING "${output}" ${at} -1 after)
    set(text "${before}x${after}")
  endif()
  file(WRITE "${dir}/output" "${text}")
  file(WRITE "${dir}/run.cmake" "
    set(QUIZ_PINNED_TURN_DIR \"${dir}\")
    include(\"${CMAKE_CURRENT_LIST_DIR}/../cmake/QuizPinnedTurn.cmake\")
    quiz_pinned_turn(\"${dir}\")\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -P "${dir}/run.cmake" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(status EQUAL 0 AND NOT EXISTS "${dir}/pinned_turn.h")
    set(status "no pinned_turn.h")
  endif()
  quiz_fixture_outcome("${name}" "${expected}" "${status}" "${out}")
endforeach()
list(LENGTH cases count)
quiz_fixtures_report("cmake/QuizPinnedTurn.cmake" ${count})
