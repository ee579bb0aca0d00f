# quiz_link_trace(TARGET FILE): TARGET's link writes the linker's trace to
# FILE: each input file and each archive member it loads, one a line
# ("archive(member)" from LLVM's lld, "(archive)member" from GNU ld, which
# names members only when asked twice). The linker writes the trace to its
# standard output, so the link runs through cmake/link-trace.sh, which
# sends that to FILE, before any launcher the target already has.
include_guard(GLOBAL)
include(CheckLinkerFlag)

function(quiz_link_trace target file)
  check_linker_flag(CXX "LINKER:--trace,--trace" QUIZ_LINKER_TRACES)
  if(NOT QUIZ_LINKER_TRACES)
    message(FATAL_ERROR "QUIZ_LINK_TRACE: the linker takes no --trace")
  endif()
  target_link_options(${target} PRIVATE "LINKER:--trace,--trace")
  get_target_property(launcher ${target} CXX_LINKER_LAUNCHER)
  if(NOT launcher)
    set(launcher "")
  endif()
  set_property(TARGET ${target} PROPERTY CXX_LINKER_LAUNCHER
               "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/link-trace.sh" "${file}" ${launcher})
endfunction()
