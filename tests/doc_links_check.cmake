# Checks the links between the project's documents: in every .md file of
# the source tree (build folders, node_modules and the tests' fixtures
# aside), each inline link
# [text](target) that is not a web address must name a file or folder that
# exists, and a #fragment must name a heading of its file, as GitHub makes
# a heading's anchor (lower case, punctuation dropped, spaces as hyphens).
#   cmake -DROOT=<tree> -P tests/doc_links_check.cmake
# ROOT is the project's top folder by default. Run by `make test` as
# doc_links_test, and on a fixture of broken links as doc_links_fault_test.
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED ROOT)
  set(ROOT "${CMAKE_CURRENT_LIST_DIR}/..")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# The anchors of the headings of FILE, into OUT.
function(quiz_heading_anchors file out)
  file(STRINGS "${file}" lines REGEX "^#+ ")
  set(anchors "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#+ +" "" text "${line}")
    string(TOLOWER "${text}" text)
    string(REGEX REPLACE "[^a-z0-9 _-]" "" text "${text}")
    string(REPLACE " " "-" text "${text}")
    list(APPEND anchors "${text}")
  endforeach()
  set(${out} "${anchors}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE documents RELATIVE "${ROOT}" "${ROOT}/*.md")
list(FILTER documents EXCLUDE REGEX "(^|/)(build[^/]*|node_modules|\\.git|fixtures)/")
if(NOT documents)
  message(FATAL_ERROR "no .md file under ${ROOT}")
endif()

set(faults "")
foreach(doc IN LISTS documents)
  file(READ "${ROOT}/${doc}" text)
  # Code blocks and spans hold text that looks like links and is none.
  string(REGEX REPLACE "\n    [^\n]*" "\n" text "${text}")
  string(REGEX REPLACE "`[^`\n]*`" "" text "${text}")
  # Brackets would group a CMake list's items, so the links' are left out.
  string(REPLACE "](" "@link@(" text "${text}")
  string(REGEX REPLACE "[][]" "" text "${text}")
  string(REGEX MATCHALL "@link@\\([^) \n]+\\)" links "${text}")
  get_filename_component(dir "${ROOT}/${doc}" DIRECTORY)
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^@link@\\((.*)\\)$" "\\1" target "${link}")
    if(target MATCHES "^[a-z]+:")
      continue()
    endif()
    string(FIND "${target}" "#" hash)
    if(hash EQUAL -1)
      set(path "${target}")
      set(fragment "")
    else()
      string(SUBSTRING "${target}" 0 ${hash} path)
      math(EXPR after "${hash} + 1")
      string(SUBSTRING "${target}" ${after} -1 fragment)
    endif()
    if(path STREQUAL "")
      set(file "${ROOT}/${doc}")
    else()
      get_filename_component(file "${dir}/${path}" ABSOLUTE)
    endif()
    if(NOT EXISTS "${file}")
      list(APPEND faults "${doc}: ${target}: no file ${path}")
    elseif(NOT fragment STREQUAL "")
      quiz_heading_anchors("${file}" anchors)
      if(NOT fragment IN_LIST anchors)
        list(APPEND faults "${doc}: ${target}: no heading #${fragment} in ${path}")
      endif()
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " faults)
  message(FATAL_ERROR "broken links between the documents:\n  ${faults}")
endif()
list(LENGTH documents count)
message(STATUS "the links of ${count} documents resolve")
