# A thin layer over CMakePresets.json and the project's scripts. The
# targets that build configure a preset and build it, in the preset's
# folder (build/ for the default one, build-<preset>/ for the others,
# build-<target>/ for a cross target); the test targets then run its
# tests, fuzz and bench its fuzzers and benchmarks; run and install use
# the default build. The release's targets run tools/release.sh, which
# configures through the presets release and release-cross, in
# build-release-<target>/; unicode-tables runs a generator, clean removes
# every build folder and dist/. The recipes are the Makefile's own, not
# workflow presets, so that CMAKE_FLAGS reaches each configure (but the
# release's, which builds HEAD as shipped). The targets of test-cross and
# of the release are the rows of cmake/targets.txt. `make` builds
# build/even-odd-quiz; it needs a C++20 compiler and CMake 3.25, nothing
# else.
CMAKE_FLAGS ?=
# Jobs: one per processor, two where the count cannot be found.
ifeq ($(origin JOBS),undefined)
JOBS := $(shell nproc 2>/dev/null || getconf _NPROCESSORS_ONLN 2>/dev/null || sysctl -n hw.ncpu 2>/dev/null || echo 2)
endif
MAKEFLAGS += --no-print-directory

.PHONY: all configure run install test test-from-chars test-sanitize test-libcxx host test-cross fuzz bench \
	unicode-tables clean
.PHONY: release release-test release-check
.PHONY: web web-serve test-web bench-web

# $(call configure,PRESET,DIR,OPTIONS) configures DIR, the folder of
# PRESET, with OPTIONS and CMAKE_FLAGS the first time, and again whenever
# these differ from what DIR was last configured with (DIR/cmake-flags),
# so flags given on the command line always reach DIR's cache. A value
# once set stays in the cache until it is set again or DIR is removed
# (`make clean`); the preset's own values are set again each time.
define configure
@flags='$(3) $(subst ','\'',$(CMAKE_FLAGS))'; \
	if [ ! -f $(2)/CMakeCache.txt ] || [ "$$flags" != "$$(cat $(2)/cmake-flags 2>/dev/null)" ]; then \
		echo "cmake --preset $(1) $$flags"; \
		cmake --preset $(1) $(3) $(CMAKE_FLAGS) && printf '%s\n' "$$flags" >$(2)/cmake-flags; \
	fi
endef

all: configure
	cmake --build --preset program -j $(JOBS)

configure:
	$(call configure,default,build)

run: all
	./build/even-odd-quiz

# Installs the program to $(PREFIX)/bin and its manual page to
# $(PREFIX)/share/man/man1, under $(DESTDIR) when that is set.
PREFIX ?= /usr/local
install: all
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# Needs GoogleTest; says so in one line where it is missing.
test: configure
	@if [ -f build/test-libraries-missing ]; then cat build/test-libraries-missing >&2; exit 1; fi
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)

# The number tests again, decimals read with std::from_chars instead of
# fast_float.
test-from-chars:
	$(call configure,from-chars,build-from-chars)
	cmake --build --preset from-chars -j $(JOBS)
	ctest --preset from-chars -j $(JOBS)

# Every test again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	$(call configure,sanitize,build-sanitize)
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# Every test but the ICU cross-check, built with clang and LLVM's C++
# library libc++ (what a macOS build meets), GoogleTest built from source.
test-libcxx:
	$(call configure,libcxx,build-libcxx)
	cmake --build --preset libcxx -j $(JOBS)
	ctest --preset libcxx -j $(JOBS)

# The build machine's program and end-to-end harness (build-host/), which
# every cross target's tests run. Built under a lock, so that test-cross
# runs for several targets at once build it one after the other (the
# later ones then find it done) and only read it after; no other target
# writes there.
host:
	@mkdir -p build-host
	flock build-host/.lock $(MAKE) host-locked

.PHONY: host-locked
host-locked:
	$(call configure,host,build-host)
	cmake --build --preset host -j $(JOBS)

# The unit tests, built for TARGET (a row of cmake/targets.txt, with its
# toolchain file in cmake/toolchains/) through the preset `cross`, which
# takes TARGET from the environment, under its emulator; then the
# end-to-end tests of build-host's harness against TARGET's program, under
# the same emulator. Each TARGET writes only build-$(TARGET)/.
#   make test-cross TARGET=aarch64-linux-gnu   (cmake/targets.txt lists the others)
TARGET ?= aarch64-linux-gnu
export TARGET
CROSS_TARGETS := $(shell awk '!/^\#/ && NF && $$1 != "native" { print $$1 }' cmake/targets.txt)
test-cross: host
	$(if $(filter $(TARGET),$(CROSS_TARGETS)),,$(error TARGET=$(TARGET) is none of cmake/targets.txt's: $(CROSS_TARGETS)))
	$(call configure,cross,build-$(TARGET))
	cmake --build --preset cross -j $(JOBS)
	ctest --preset cross -j $(JOBS)

# Runs each fuzz target for FUZZ_SECONDS on top of its committed corpus,
# built with FUZZ_CXX or the first clang++ found, which configure checks
# for libFuzzer.
FUZZ_SECONDS ?= 60
fuzz:
	$(if $(FUZZ_CXX),,$(eval FUZZ_CXX := $(shell tests/fuzz/find_clang.sh)))
	@test -n "$(FUZZ_CXX)"
	$(call configure,fuzz,build-fuzz,-DCMAKE_CXX_COMPILER=$(FUZZ_CXX))
	cmake --build --preset fuzz -j $(JOBS)
	tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

# Micro-benchmarks and whole-program measurements, printed as ratios.
bench:
	$(call configure,bench,build-bench)
	cmake --build --preset bench -j $(JOBS)
	bench/run.sh build-bench

# Regenerates src/unicode_data.inc, the tables of src/unicode_table.cpp, from the pinned Unicode
# data package.
unicode-tables:
	cd tools && npm ci --silent --no-audit --no-fund && node gen_unicode_table.mjs ../src/unicode_data.inc ../web/unicode_widths.js

# The web page (cmake/QuizWebSite.cmake): the program as WebAssembly at a
# terminal, a folder of files in build-<target>/site/ that opens from
# file:// or any static host, built through the preset `cross` for the
# row of cmake/targets.txt that ships as web.zip (wasm32-emscripten).
# web-serve serves it on 127.0.0.1 only (WEB_PORT, 8000 unless set);
# test-web tests the page's terminal line under Node.js, then plays games
# in headless Chromium and compares them with the build machine's program
# at a terminal; bench-web measures the page (its
# weight, its first prompt).
WEB_TARGET := $(shell awk '!/^\#/ && $$6 == "web.zip" { print $$1 }' cmake/targets.txt)
WEB_PORT ?= 8000
web web-serve test-web bench-web: override TARGET := $(WEB_TARGET)
web:
	$(call configure,cross,build-$(TARGET))
	cmake --build --preset cross --target web-site -j $(JOBS)

web-serve: web
	python3 -m http.server --bind 127.0.0.1 --directory build-$(TARGET)/site $(WEB_PORT)

test-web: host web
	QUIZ_NATIVE_PROGRAM=$(CURDIR)/build-host/even-odd-quiz cmake --build --preset cross --target web-test

bench-web: web
	cmake --build --preset cross --target web-bench

# dist/: the source archive, a static program for each Debian architecture
# and for Windows, the web page, a Debian package and SHA256SUMS
# (tools/release.sh).
release:
	JOBS=$(JOBS) tools/release.sh build

# Checks dist/: the checksums, the end-to-end tests against each archived
# program under its emulator, lintian, installing and purging the package,
# and a build from the source archive.
release-test: host
	JOBS=$(JOBS) tools/release.sh test $(CURDIR)/build-host/tests

# Builds dist/ and, side by side, a second release from a clone in another
# folder, and compares the two.
release-check:
	JOBS=$(JOBS) tools/release.sh check

clean:
	rm -rf build build-* dist
