#!/bin/sh
# Every program the build links has a stack that is not executable: the
# flags of its GNU_STACK program header are RW, not RWE. Without that
# header the system gives most processors' programs an executable stack,
# and the linker writes RWE when any object linked in asks for one, or
# does not say: some toolchains (Debian 12's for MIPS) mark every object
# that way. readelf reads any ELF file, whatever its processor, so this
# runs on the build machine for a cross build too, with the toolchain's
# readelf or the build machine's.
# Usage: noexec_stack_test.sh READELF PROGRAM...
set -eu
readelf=$1
shift

failed=0
for program in "$@"; do
    # Type, offset, addresses and sizes come first, the alignment last;
    # the flags between them ("RW", "RWE", "R E").
    flags=$("$readelf" -lW "$program" | awk '$1 == "GNU_STACK" { f = ""; for (i = 7; i < NF; ++i) f = f $i; print f }')
    case $flags in
        "") echo "FAIL: $program has no GNU_STACK header: its stack is executable" >&2; failed=1 ;;
        *E*) echo "FAIL: $program has an executable stack (GNU_STACK $flags)" >&2; failed=1 ;;
        *) echo "$program: GNU_STACK $flags" ;;
    esac
done
exit $failed
