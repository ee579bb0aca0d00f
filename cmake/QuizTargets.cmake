# Reads cmake/targets.txt, the table of every target the project builds,
# tests and ships (its header says what each column holds).
#
# quiz_target_rows(RESULT): the rows, each a list of its six columns
# joined by "|", into RESULT.
# quiz_target_row(TARGET PREFIX): TARGET's row into PREFIX_arch,
# PREFIX_triple, PREFIX_emulator, PREFIX_packages and PREFIX_ships_as; a
# configure error when the table has no row for TARGET.
include_guard(GLOBAL)

# The table's file; a check of the table may name another (its tests'
# fixtures).
if(NOT DEFINED QUIZ_TARGET_TABLE)
  set(QUIZ_TARGET_TABLE "${CMAKE_CURRENT_LIST_DIR}/targets.txt")
endif()

function(quiz_target_rows result)
  file(STRINGS "${QUIZ_TARGET_TABLE}" lines REGEX "^[^#]")
  set(rows "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(REMOVE_ITEM fields "")
    list(LENGTH fields count)
    if(NOT count EQUAL 6)
      message(FATAL_ERROR "${QUIZ_TARGET_TABLE}: a row has ${count} columns, not 6: ${line}")
    endif()
    list(JOIN fields "|" row)
    list(APPEND rows "${row}")
  endforeach()
  set(${result} "${rows}" PARENT_SCOPE)
endfunction()

function(quiz_target_row target prefix)
  quiz_target_rows(rows)
  foreach(row IN LISTS rows)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 name)
    if(name STREQUAL target)
      set(index 1)
      foreach(column IN ITEMS arch triple emulator packages ships_as)
        list(GET fields ${index} value)
        set(${prefix}_${column} "${value}" PARENT_SCOPE)
        math(EXPR index "${index} + 1")
      endforeach()
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${QUIZ_TARGET_TABLE} has no row for ${target}")
endfunction()
