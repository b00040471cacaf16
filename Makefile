# Quorvix build entry points.
BUILD ?= build
# Second, small build with clang and the sanitizers: the fuzz replay programs, the rest syntax-checked.
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# ctest options of the German pass: every test but those that set their locale themselves (the
# three runs of a LOCALES program, the German desktop without the C library's locale)
GERMAN_PASS ?= -E '\.(C|de_DE|de_DE_Qt)$$|^GermanDesktopWithoutCLocale/'

.PHONY: all deps configure build test fuzz-replay fuzzers run clean

all: build

deps:
	@echo "== installing missing packages"
	@bash scripts/install-deps.sh

configure:
	@echo "== configuring in $(BUILD)"
	@if command -v ccache >/dev/null 2>&1; then L="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"; fi; \
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) $$L

build: configure
	@echo "== building"
	@cmake --build $(BUILD) -j $(JOBS)

# The suite runs twice: under the C locale, and under the German one with the C library's German
# locale (de_DE.UTF-8, which scripts/install-deps.sh generates), as on a German desktop. The
# program takes its decimal sign from the locale, so both are its own road.
test: deps build
	@echo "== running tests (LC_ALL=C)"
	@cd $(BUILD) && LC_ALL=C QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600
	@echo "== running tests (LC_ALL=de_DE.UTF-8)"
	@locale -a 2>/dev/null | grep -qix 'de_DE.utf8' || { echo "the locale de_DE.UTF-8 is missing (bash scripts/install-deps.sh)"; exit 1; }
	@cd $(BUILD) && LC_ALL=de_DE.UTF-8 QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600 $(GERMAN_PASS)
	@$(MAKE) --no-print-directory fuzz-replay

fuzz-configure:
	@if command -v ccache >/dev/null 2>&1; then L="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"; fi; \
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON -DQX_BUILD_BENCH=OFF $$L >/dev/null

# The fuzz corpora and reproducers, built with clang, ASan and UBSan, each input run once; every
# other library of the tree syntax-checked with clang.
fuzz-replay: fuzz-configure
	@echo "== fuzz corpora under clang with ASan/UBSan"
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_replays clang_syntax
	@cd $(FUZZ_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) -L fuzz --timeout 300

# The libFuzzer programs ($(FUZZ_BUILD)/tests/fuzz/fuzz_<name>), for fuzzing by hand.
fuzzers: fuzz-configure
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

run: deps build
	@echo "== starting quorvix"
	@$(BUILD)/app/quorvix

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
