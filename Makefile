# Quorvix build entry points.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build test run clean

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

test: deps build
	@echo "== running tests"
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

run: deps build
	@echo "== starting quorvix"
	@$(BUILD)/app/quorvix

clean:
	rm -rf $(BUILD)
