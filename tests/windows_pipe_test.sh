#!/bin/sh
# Plays a set of dialogues through pipes and files with a reference build of
# the program and with the program under test, and checks that both write
# the same bytes to standard output and standard error and exit with the
# same status. Made for the Windows program under wine against the Linux
# program, whose bytes the Windows one must match: LF line ends out; LF,
# CR LF and lone CR read as line ends; 0x1A an ordinary byte.
# Usage: windows_pipe_test.sh REFERENCE COMMAND [ARGUMENT...]
# where COMMAND ARGUMENT... runs the program under test, as in
#   windows_pipe_test.sh build-host/even-odd-quiz wine build-x86_64-w64-mingw32/even-odd-quiz.exe
set -eu
reference=$1
shift

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Runs one side of a case: input from $work/in, through a pipe or as a
# file, output into a pipe or a file. Writes $work/$side.out, .err, .status.
run_side() {
    side=$1 way=$2
    shift 2
    case $way in
    pipes)
        cat "$work/in" | {
            status=0
            "$@" 2>"$work/$side.err" || status=$?
            echo "$status" >"$work/$side.status"
        } | cat >"$work/$side.out"
        ;;
    files)
        status=0
        "$@" <"$work/in" >"$work/$side.out" 2>"$work/$side.err" || status=$?
        echo "$status" >"$work/$side.status"
        ;;
    esac
}

# check NAME WAY: plays $work/in both ways and compares.
check() {
    name=$1 way=$2
    shift 2
    run_side expected "$way" "$reference"
    run_side actual "$way" "$@"
    for part in out err status; do
        if ! cmp -s "$work/expected.$part" "$work/actual.$part"; then
            failures=$((failures + 1))
            echo "FAIL: $name ($way): standard $part differs" >&2
            echo "expected:" >&2
            od -c "$work/expected.$part" | head -20 >&2
            echo "actual:" >&2
            od -c "$work/actual.$part" | head -20 >&2
            return
        fi
    done
    echo "ok: $name ($way)"
}

# case NAME PRINTF_FORMAT: the input as a printf format (octal escapes,
# which every sh's printf knows), checked through pipes and files.
case_of() {
    name=$1
    # shellcheck disable=SC2059
    printf "$2" >"$work/in"
    shift 2
    check "$name" pipes "$@"
    check "$name" files "$@"
}

case_of "a turn of 4, even, n" '4\neven\nn\n' "$@"
case_of "CR LF line ends" '4\r\neven\r\ny\r\n7\r\nodd\r\nn\r\n' "$@"
case_of "lone CR line ends" '4\reven\ry\r2.5\rodd\rN\r' "$@"
case_of "line ends mixed, last line without one" '7\r\nodd\ry\n-0\neven\r\nn' "$@"
case_of "0x1A inside a number" '4\0325\n' "$@"
case_of "0x1A alone at the start of a line" '\032\n4\neven\nn\n' "$@"
case_of "0x1A after a guess" '4\neven\032\r\nn\r\n' "$@"
case_of "end of input at the first prompt" '' "$@"
case_of "end of input at the second prompt" '4\n' "$@"
case_of "end of input at the third prompt" '4\neven\n' "$@"
case_of "end of input inside an answer" '4\nev' "$@"
case_of "an unreadable number" 'abc\n' "$@"
case_of "a comma as the decimal mark" '1,5\r\n' "$@"
case_of "a byte that is not UTF-8" '\377\n' "$@"
case_of "arabic-indic digit three" '\331\243\nodd\nn\n' "$@"
case_of "fullwidth digit five" '\357\274\225\r\nodd\r\nn\r\n' "$@"

# A line of 200 KB: 200,000 zeros then 4, which reads as 4.
{
    head -c 200000 /dev/zero | tr '\0' 0
    printf '4\neven\nn\n'
} >"$work/in"
check "a number 200 KB long" pipes "$@"
check "a number 200 KB long" files "$@"

# Enough turns that the output fills the output buffer many times over.
i=0
: >"$work/in"
while [ $i -lt 2000 ]; do
    printf '%d\neven\ny\n' "$i" >>"$work/in"
    i=$((i + 1))
done
printf '1\nodd\nn\n' >>"$work/in"
check "2000 turns" pipes "$@"
check "2000 turns" files "$@"

if [ "$failures" -gt 0 ]; then
    echo "$failures failed" >&2
    exit 1
fi
