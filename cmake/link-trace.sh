#!/bin/sh
# link-trace.sh FILE COMMAND...: runs COMMAND, a link, with its standard
# output, the linker's trace, written to FILE (cmake/QuizLinkTrace.cmake).
file=$1
shift
exec "$@" >"$file"
