# Thin wrapper over CMake. `make` builds build/even-odd-quiz.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: all configure run test unicode-tables clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

run: all
	./$(BUILD)/even-odd-quiz

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Regenerates src/unicode_table.cpp from the pinned Unicode data package.
unicode-tables:
	cd tools && npm ci --silent --no-audit --no-fund && node gen_unicode_table.mjs ../src/unicode_table.cpp

clean:
	rm -rf $(BUILD)
