#!/usr/bin/env bash
# Runs each fuzz target for SECONDS on a copy of its committed corpus, so
# that what the fuzzer adds stays out of the work tree. Fails if a target
# finds a crash, a timeout or an out-of-memory input; those inputs are kept
# in BUILD_DIR/fuzz-findings/<target>/.
#
#   tests/fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail

if (($# != 2)); then
    echo "usage: $0 BUILD_DIR SECONDS" >&2
    exit 2
fi
build=$1
seconds=$2
corpora=$(cd "$(dirname "$0")" && pwd)/corpus
work=$(mktemp -d "${TMPDIR:-/tmp}/quiz-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The targets the build made, as tests/fuzz/CMakeLists.txt lists them.
list=$build/tests/fuzz/fuzz-targets.txt
if [[ ! -f $list ]]; then
    echo "run.sh: $list is missing; build with -DQUIZ_FUZZ=ON first" >&2
    exit 1
fi
mapfile -t targets <"$list"

failed=()
for target in "${targets[@]}"; do
    program=$build/tests/fuzz/$target
    if [[ ! -x $program ]]; then
        echo "run.sh: $program is missing; build with -DQUIZ_FUZZ=ON first" >&2
        exit 1
    fi
    # New inputs go to workdir; corpus is the committed seeds, copied.
    mkdir -p "$work/$target/workdir" "$work/$target/corpus" "$work/$target/findings"
    cp -R "$corpora/$target/." "$work/$target/corpus/"
    echo "== $target: ${seconds}s"
    status=0
    "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix="$work/$target/findings/" -print_final_stats=1 \
        "$work/$target/workdir" "$work/$target/corpus" || status=$?
    shopt -s nullglob
    findings=("$work/$target/findings"/*)
    shopt -u nullglob
    if ((status != 0 || ${#findings[@]} > 0)); then
        failed+=("$target")
        kept=$build/fuzz-findings/$target
        mkdir -p "$kept"
        for finding in "${findings[@]}"; do
            cp "$finding" "$kept/"
            echo "run.sh: $target found $kept/$(basename "$finding"):" >&2
            od -A d -t x1z -v "$finding" | head -n 40 >&2
        done
        echo "run.sh: $target failed (exit status $status)" >&2
    fi
done

if ((${#failed[@]})); then
    echo "run.sh: failing fuzz targets: ${failed[*]}" >&2
    exit 1
fi
echo "run.sh: no findings"
