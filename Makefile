# Thin wrapper over CMake. `make` builds build/even-odd-quiz; it needs a
# C++20 compiler and CMake, nothing else.
BUILD ?= build
CMAKE_FLAGS ?=
# Jobs: one per processor, two where the count cannot be found.
ifeq ($(origin JOBS),undefined)
JOBS := $(shell nproc 2>/dev/null || getconf _NPROCESSORS_ONLN 2>/dev/null || sysctl -n hw.ncpu 2>/dev/null || echo 2)
endif
MAKEFLAGS += --no-print-directory

.PHONY: all configure run install test test-sanitize test-libcxx test-cross fuzz bench unicode-tables clean
.PHONY: release release-test release-check

# $(call configure,DIR,OPTIONS) configures DIR with OPTIONS and CMAKE_FLAGS
# the first time, and again whenever these differ from what DIR was last
# configured with (DIR/cmake-flags), so flags given on the command line
# always take effect. A value once set stays in DIR's cache until it is
# set again or DIR is removed (`make clean`).
define configure
@flags='$(2) $(subst ','\'',$(CMAKE_FLAGS))'; \
	if [ ! -f $(1)/CMakeCache.txt ] || [ "$$flags" != "$$(cat $(1)/cmake-flags 2>/dev/null)" ]; then \
		echo "cmake -S . -B $(1) $$flags"; \
		cmake -S . -B $(1) $(2) $(CMAKE_FLAGS) && printf '%s\n' "$$flags" >$(1)/cmake-flags; \
	fi
endef

all: configure
	cmake --build $(BUILD) -j $(JOBS) --target even-odd-quiz

configure:
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=Release)

run: all
	./$(BUILD)/even-odd-quiz

# Installs the program to $(PREFIX)/bin and its manual page to
# $(PREFIX)/share/man/man1, under $(DESTDIR) when that is set.
PREFIX ?= /usr/local
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# Needs GoogleTest; says so in one line where it is missing.
test: configure
	@if [ -f $(BUILD)/test-libraries-missing ]; then cat $(BUILD)/test-libraries-missing >&2; exit 1; fi
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Every test again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	$(call configure,build-sanitize,-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZ_SANITIZE=ON)
	cmake --build build-sanitize -j $(JOBS)
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

# Every test but the ICU cross-check, built with clang and LLVM's C++
# library libc++ (what a macOS build meets), GoogleTest built from source.
test-libcxx:
	$(call configure,build-libcxx,-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchains/clang-libcxx.cmake -DCMAKE_BUILD_TYPE=Release -DCMAKE_DISABLE_FIND_PACKAGE_ICU=ON)
	cmake --build build-libcxx -j $(JOBS)
	ctest --test-dir build-libcxx --output-on-failure -j $(JOBS)

# The unit tests, built for TARGET (a toolchain file in
# cmake/toolchains/), under its emulator; then the end-to-end tests of
# the host build against TARGET's program, under the same emulator.
#   make test-cross TARGET=aarch64-linux-gnu   (or s390x-linux-gnu, x86_64-w64-mingw32)
TARGET ?= aarch64-linux-gnu
test-cross: configure
	cmake --build $(BUILD) -j $(JOBS) --target dialogue_test interaction_test hostile_input_test
	$(call configure,build-$(TARGET),-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchains/$(TARGET).cmake -DCMAKE_BUILD_TYPE=Release -DQUIZ_HOST_TESTS_DIR=$(abspath $(BUILD))/tests -DQUIZ_REFERENCE_PROGRAM=$(abspath $(BUILD))/even-odd-quiz)
	cmake --build build-$(TARGET) -j $(JOBS)
	ctest --test-dir build-$(TARGET) --output-on-failure -j $(JOBS)

# Runs each fuzz target for FUZZ_SECONDS on top of its committed corpus,
# built with the first clang++ found that has libFuzzer (or FUZZ_CXX).
FUZZ_SECONDS ?= 60
fuzz:
	$(if $(FUZZ_CXX),,$(eval FUZZ_CXX := $(shell tests/fuzz/find_clang.sh)))
	@test -n "$(FUZZ_CXX)"
	$(call configure,build-fuzz,-DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZ_FUZZ=ON -DBUILD_TESTING=OFF)
	cmake --build build-fuzz -j $(JOBS)
	tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

# Micro-benchmarks and whole-program measurements, printed as ratios.
bench:
	$(call configure,build-bench,-DCMAKE_BUILD_TYPE=Release -DQUIZ_BENCH=ON -DBUILD_TESTING=OFF)
	cmake --build build-bench -j $(JOBS)
	bench/run.sh build-bench

# Regenerates src/unicode_data.inc, the tables of src/unicode_table.cpp, from the pinned Unicode
# data package.
unicode-tables:
	cd tools && npm ci --silent --no-audit --no-fund && node gen_unicode_table.mjs ../src/unicode_data.inc

# dist/: the source archive, a static program for each Debian architecture
# and for Windows, a Debian package and SHA256SUMS (cmake/release.sh).
release:
	JOBS=$(JOBS) cmake/release.sh build

# Checks dist/: the checksums, the end-to-end tests against each archived
# program under its emulator, lintian, installing and purging the package,
# and a build from the source archive.
release-test: configure
	cmake --build $(BUILD) -j $(JOBS) --target dialogue_test interaction_test hostile_input_test
	JOBS=$(JOBS) cmake/release.sh test $(abspath $(BUILD))/tests

# Builds dist/ and, side by side, a second release from a clone in another
# folder, and compares the two.
release-check:
	JOBS=$(JOBS) cmake/release.sh check

clean:
	rm -rf $(BUILD) build-* dist
