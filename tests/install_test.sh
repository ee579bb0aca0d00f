#!/bin/sh
# Installs a build into a fresh staging directory, as a package build would
# (DESTDIR, prefix /usr), and checks what lands there: exactly the program
# and its manual page; the installed program plays one turn; the page
# formats without a single warning.
# Usage: install_test.sh CMAKE BUILD_DIR PROGRAM_NAME PINNED_TURN [LAUNCHER...]
# PROGRAM_NAME is the program's file name as the build made it: the test
# runs for every target but Windows, so even-odd-quiz, or even-odd-quiz.js
# for WebAssembly; the installed program runs under LAUNCHER (the emulator
# of a cross build, Node.js with web/run-node.mjs for WebAssembly) when one
# is given, and plays the pinned turn (the folder PINNED_TURN: its answers,
# and its output byte for byte).
# Exits 77 (skipped) when groff is missing, after every other check passed.
set -eu
cmake=$1
build=$2
name=$3
pinned=$4
shift 4

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

DESTDIR=$stage "$cmake" --install "$build" --prefix /usr || fail "cmake --install"

program=$stage/usr/bin/$name
page=$stage/usr/share/man/man1/even-odd-quiz.1
[ -f "$program" ] && [ -x "$program" ] || fail "no executable usr/bin/$name"
[ -f "$page" ] || fail "no usr/share/man/man1/even-odd-quiz.1"
installed=$(cd "$stage" && find . -type f | sort)
expected_files="./usr/bin/$name
./usr/share/man/man1/even-odd-quiz.1"
[ "$installed" = "$expected_files" ] || fail "installed files differ from the program and its page:
$installed"

status=0
"$@" "$program" <"$pinned/answers" >"$stage/out" 2>"$stage/err" || status=$?
[ "$status" -eq 0 ] || fail "installed program exited with status $status"
[ ! -s "$stage/err" ] || fail "installed program wrote to standard error: $(cat "$stage/err")"
cmp "$pinned/output" "$stage/out" || {
    echo "expected:" >&2; od -c "$pinned/output" >&2
    echo "got:" >&2; od -c "$stage/out" >&2
    fail "installed program's dialogue differs"
}

if ! command -v groff >/dev/null 2>&1; then
    echo "SKIP: groff not found, the manual page was not formatted" >&2
    exit 77
fi
# Typeset (where the pictographs have no glyphs) and on a UTF-8 terminal.
for device in ps utf8; do
    warnings=$(groff -man -ww -z -T"$device" "$page" 2>&1) || fail "groff -T$device failed: $warnings"
    [ -z "$warnings" ] || fail "groff -T$device warns:
$warnings"
done
echo "installed and checked: usr/bin/$name, usr/share/man/man1/even-odd-quiz.1"
