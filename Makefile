# Thin wrapper over CMake. `make` builds build/even-odd-quiz.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: all configure run install test test-sanitize fuzz bench unicode-tables clean

all: configure
	cmake --build $(BUILD) -j $(JOBS) --target even-odd-quiz

configure:
	@test -f $(BUILD)/Makefile || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

run: all
	./$(BUILD)/even-odd-quiz

# Installs the program to $(PREFIX)/bin and its manual page to
# $(PREFIX)/share/man/man1, under $(DESTDIR) when that is set.
PREFIX ?= /usr/local
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

test: configure
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Every test again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	@test -f build-sanitize/Makefile || cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZ_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build-sanitize -j $(JOBS)
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

# Runs each fuzz target for FUZZ_SECONDS on top of its committed corpus.
FUZZ_SECONDS ?= 60
fuzz:
	@test -f build-fuzz/Makefile || CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZ_FUZZ=ON -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS)
	tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

# Micro-benchmarks and whole-program measurements, printed as ratios.
bench:
	@test -f build-bench/Makefile || cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUIZ_BENCH=ON -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	bench/run.sh build-bench

# Regenerates src/unicode_data.inc, the tables of src/unicode_table.cpp, from the pinned Unicode
# data package.
unicode-tables:
	cd tools && npm ci --silent --no-audit --no-fund && node gen_unicode_table.mjs ../src/unicode_data.inc

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz build-bench
