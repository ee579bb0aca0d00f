#!/bin/sh
# Prints the path of the first clang++ found that builds a libFuzzer
# target: $FUZZ_CXX if set, then clang++ and the versioned names Debian
# and Homebrew use. AppleClang has no libFuzzer; Homebrew's llvm has.
# Without one, says so in one line and exits 1.
work=$(mktemp -d "${TMPDIR:-/tmp}/quiz-fuzz-probe.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cat >"$work/probe.cpp" <<'PROBE'
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
PROBE
tried=
for name in ${FUZZ_CXX:-} clang++ clang++-21 clang++-20 clang++-19 clang++-18 clang++-17 clang++-16 clang++-15 clang++-14 \
    /opt/homebrew/opt/llvm/bin/clang++ /usr/local/opt/llvm/bin/clang++; do
    cxx=$(command -v "$name" 2>/dev/null) || continue
    tried="$tried $name"
    if "$cxx" -fsanitize=fuzzer "$work/probe.cpp" -o "$work/probe" >/dev/null 2>&1; then
        echo "$cxx"
        exit 0
    fi
done
echo "make fuzz: no clang++ with libFuzzer found (tried:${tried:- none on PATH}); install clang and its runtime (Debian: clang-14 libclang-rt-14-dev) or set FUZZ_CXX" >&2
exit 1
