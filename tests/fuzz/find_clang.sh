#!/bin/sh
# Prints the path of the first clang++ found: $FUZZ_CXX if set, then
# clang++ and the versioned names Debian and Homebrew use. Whether it has
# libFuzzer is configure's question (quiz_choose_fuzzer in
# cmake/QuizToolchainChecks.cmake), which says what to install when it has
# not. Without any clang++, says so in one line and exits 1.
for name in ${FUZZ_CXX:-} clang++ clang++-21 clang++-20 clang++-19 clang++-18 clang++-17 clang++-16 clang++-15 clang++-14 \
    /opt/homebrew/opt/llvm/bin/clang++ /usr/local/opt/llvm/bin/clang++; do
    if cxx=$(command -v "$name" 2>/dev/null); then
        echo "$cxx"
        exit 0
    fi
done
echo "make fuzz: no clang++ found; install clang and its runtime (Debian: clang-14 libclang-rt-14-dev) or set FUZZ_CXX" >&2
exit 1
