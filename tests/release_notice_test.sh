#!/usr/bin/env bash
# The release's notices (tools/release.sh) on fixtures: a build whose
# linker's trace names the C library, the C++ library, GCC's start file
# and the project's own files; the NOTICE written for it must pass
# notice_names, and fail it with its message once an entry's heading is
# gone while the library's name stays in a sentence, or once a package
# line stands under another library's entry. The same trace with a member
# of an archive that no library of the table takes (libatomic) must fail
# linked_libraries, naming it.
#   tests/release_notice_test.sh CXX WORK
# CXX is a GCC of a Debian machine (its libraries are found through dpkg),
# WORK a folder to write in. Run by `make test` as release_notice_test.
set -euo pipefail
cxx=$1
work=$(realpath -m "$2")
# shellcheck source=tools/release.sh disable=SC2154 # top: set by release.sh
source "$(dirname "$0")/../tools/release.sh"
rm -rf "$work"
mkdir -p "$work/build"
status=0
failed() {
    echo "FAILED: $*" >&2
    status=1
}

# The fixture build: GNU ld's trace and lld's, as link-trace.txt.
build=$(realpath "$work/build")
: >"$build/libquiz.a"
libc=$(realpath -e "$("$cxx" -print-file-name=libc.a)")
libstdcxx=$(realpath -e "$("$cxx" -print-file-name=libstdc++.a)")
crtbegin=$(realpath -e "$("$cxx" -print-file-name=crtbegin.o)")
libatomic=$(realpath -e "$("$cxx" -print-file-name=libatomic.a)")
printf '%s\n' "version 0" "system Linux" "decimal_reader from_chars" "shortest_digits to_chars" \
    "link_trace $build/link-trace.txt" >"$build/quiz-build.txt"
printf '%s\n' "$crtbegin" libquiz.a "(libquiz.a)quiz_loop.cpp.o" "$libc" "($libc)printf.o" \
    "$libstdcxx(ios_init.o)" >"$build/link-trace.txt"

libraries=$(linked_libraries "$build")
[ "$(cut -d'|' -f1 <<<"$libraries" | tr '\n' ',')" = "glibc (GNU C Library),libgcc (GCC's runtime),libstdc++ (GCC's C++ library)," ] ||
    failed "linked_libraries names other libraries than glibc, libgcc and libstdc++: $libraries"
src=$top write_notice "$build" "$work/NOTICE"
notice_names "$work/NOTICE" "$libraries" || failed "notice_names refuses write_notice's NOTICE"

# Each faulty NOTICE: what sed does to write_notice's, and the message.
cases=(
    "the heading of libstdc++ gone, its name in a sentence|s/^\* libstdc++ (GCC's C++ library)\$/This program holds libstdc++ (GCC's C++ library) too./|no entry \"* libstdc++ (GCC's C++ library)\""
    "glibc's package line under libgcc's entry|/^  Debian package libc6-dev/d; /^\* libgcc /a\\$(grep '^  Debian package libc6-dev' "$work/NOTICE")|the entry of glibc (GNU C Library) does not name the Debian package"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name script expected <<<"$entry"
    sed "$script" "$work/NOTICE" >"$work/NOTICE.faulty"
    if message=$(notice_names "$work/NOTICE.faulty" "$libraries" 2>&1); then
        failed "notice_names passes a NOTICE with $name"
    elif [[ $message != *"$expected"* ]]; then
        failed "notice_names refuses a NOTICE with $name without saying \"$expected\": $message"
    fi
done

echo "$libatomic(load.o)" >>"$build/link-trace.txt"
if message=$( (linked_libraries "$build") 2>&1); then
    failed "linked_libraries takes a member of libatomic.a"
elif [[ $message != *"libatomic.a(load.o), of the Debian package"*"no library of tools/release.sh's library_table takes"* ]]; then
    failed "linked_libraries refuses a member of libatomic.a without naming it: $message"
fi
[ "$status" -ne 0 ] || echo "release notices: write_notice, notice_names and linked_libraries on their fixtures: good"
exit "$status"
