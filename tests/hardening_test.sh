#!/bin/sh
# The program's hardening as Debian's hardening-check (devscripts) reports
# it: position independent, read-only relocations and immediate binding on
# the program; the stack protector and, on x86, control-flow protection on
# the program's own code.
# Usage: hardening_test.sh PROGRAM LIBRARY LINK_KIND CXX
# LIBRARY is the archive of the objects the program is linked from,
# LINK_KIND the kind of link the build chose (static-pie, static, dynamic),
# CXX the compiler that linked it.
# Exits 77 (skipped) when hardening-check is missing.
#
# hardening-check reads what it can from the linked file, and two things
# it cannot read from every program:
# - the stack protector: it looks for calls to __stack_chk_fail resolved
#   when the program starts; a static link resolves them when linking, so
#   for a static program they are looked for in LIBRARY, whose objects
#   call it unresolved;
# - control-flow protection: the linker marks a program as protected only
#   when every object in it is marked, the C library's start files
#   included, and Debian 12's are not (glibc built without CET). Then the
#   marking is required of LIBRARY's objects only.
# A static PIE has no PHDR header, by which hardening-check tells a program
# from a shared library, so it says "regular shared library (ignored)";
# static_pie_test checks that it is position independent.
set -eu
program=$1
library=$2
kind=$3
cxx=$4

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if ! command -v hardening-check >/dev/null 2>&1; then
    echo "SKIP: hardening-check not found (Debian: devscripts)" >&2
    exit 77
fi

skip=
case $kind in
    static-pie) skip="$skip --nostackprotector" ;;
    # glibc has no static PIE for this processor: plainly static, by choice.
    static) skip="$skip --nostackprotector --nopie" ;;
esac
x86=no
case $(readelf -h "$program" | sed -n 's/^ *Machine: *//p') in
    *X86-64* | *80386*) x86=yes ;;
esac
start_files_marked=no
if [ "$x86" = yes ] && readelf -n "$("$cxx" -print-file-name=crti.o)" 2>/dev/null | grep -q 'x86 feature: IBT, SHSTK'; then
    start_files_marked=yes
fi
if [ "$start_files_marked" = no ]; then
    skip="$skip --nocfprotection"
fi

echo "hardening-check$skip (link: $kind; C start files marked for control-flow protection: $start_files_marked)"
# shellcheck disable=SC2086
hardening-check $skip "$program" || fail "hardening-check finds the program unhardened"
report=$(hardening-check --nopie --norelro --nobindnow "$library") || {
    echo "$report"
    fail "hardening-check finds the program's code unhardened"
}
echo "$report"
echo "$report" | grep -q '^ Stack protected: yes' || fail "the program's code has no stack protector"
if [ "$x86" = yes ]; then
    echo "$report" | grep -q '^ Control flow integrity: yes' || fail "the program's code has no control-flow protection"
fi
