# What the tests of the build's own checks share: each runs a check on
# fixtures of its own, and each fixture must end as its case says.
#
# quiz_fixture_outcome(NAME EXPECTED STATUS OUTPUT) compares the run of a
# check on the fixture NAME, its exit STATUS and its OUTPUT, with EXPECTED:
# the message the check must fail with, or - where it must pass. A run
# that ends otherwise is added to the caller's list `failures`.
function(quiz_fixture_outcome name expected status out)
  if(expected STREQUAL "-")
    if(NOT status EQUAL 0)
      list(APPEND failures "${name}: the check failed on it:\n${out}")
    endif()
  elseif(status EQUAL 0)
    list(APPEND failures "${name}: the check passed it")
  else()
    # CMake wraps a message's lines.
    string(REGEX REPLACE "[ \t\n]+" " " flat "${out}")
    string(FIND "${flat}" "${expected}" at)
    if(at LESS 0)
      list(APPEND failures "${name}: the check failed without saying \"${expected}\":\n${out}")
    endif()
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# quiz_fixtures_report(WHAT COUNT) ends the run: with every failure, or
# with a line that COUNT fixtures of WHAT were each told as they should be.
function(quiz_fixtures_report what count)
  if(failures)
    list(JOIN failures "\n" failures)
    message(FATAL_ERROR "${failures}")
  endif()
  message(STATUS "${what}: ${count} fixtures, each told as it should be")
endfunction()
